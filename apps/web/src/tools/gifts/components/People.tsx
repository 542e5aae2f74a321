import { Input } from "@quillmoor/ui";
import { Link, useNavigate } from "@tanstack/react-router";
import { Cake } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { nextBirthday } from "../model/rules";
import type { GiftBoard } from "../model/types";
import type { GiftWrites } from "../useGifts";

export const nameLimit = 80;

export function BirthdayChip(props: { inDays: number }) {
  const { t } = useTranslation("gifts");
  return (
    <span className="qm-gifts-chip">
      <Cake size={13} aria-hidden="true" />
      {props.inDays === 0
        ? t("people.birthdayToday")
        : t("people.birthdayIn", { count: props.inDays })}
    </span>
  );
}

export function PeopleTab(props: { board: GiftBoard; writes: GiftWrites }) {
  const { t } = useTranslation("gifts");
  const navigate = useNavigate();
  const [name, setName] = useState("");
  const { board } = props;
  const people = [...board.people].sort((a, b) => a.position - b.position);
  const add = () => {
    if (name.trim() === "") return;
    const { id } = props.writes.create("people", { name: name.trim() });
    setName("");
    void navigate({ to: "/tools/gifts/people/$personId", params: { personId: id } });
  };
  return (
    <>
      <div className="qm-gifts-quick" data-tour="add">
        <Input
          aria-label={t("people.quick")}
          placeholder={t("people.quick")}
          maxLength={nameLimit}
          value={name}
          onChange={(event) => setName(event.target.value)}
          onKeyDown={(event) => {
            if (event.key !== "Enter") return;
            event.preventDefault();
            add();
          }}
        />
      </div>
      {people.length === 0 ? (
        <p className="qm-gifts-empty">{t("people.empty")}</p>
      ) : (
        <ul className="qm-gifts-people">
          {people.map((person) => {
            const next = nextBirthday(person, board.today);
            const open = board.gifts.filter(
              (g) => g.person_id === person.id && g.status !== "given",
            ).length;
            return (
              <li key={person.id}>
                <Link
                  className="qm-gifts-person-card"
                  to="/tools/gifts/people/$personId"
                  params={{ personId: person.id }}
                >
                  <strong className="qm-gifts-secret">{person.name}</strong>
                  {person.relation && (
                    <span className="qm-gifts-person-card__relation">{person.relation}</span>
                  )}
                  {next && <BirthdayChip inDays={next.inDays} />}
                  <span className="qm-gifts-person-card__count">
                    {t("people.ideas", { count: open })}
                  </span>
                </Link>
              </li>
            );
          })}
        </ul>
      )}
    </>
  );
}
