import { Button, Card, Field, Input } from "@quillmoor/ui";
import { Link, useNavigate, useParams } from "@tanstack/react-router";
import { ArrowLeft, Trash2 } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { GiftDialog, GiftList, QuickGiftLine, TextArea } from "./components/Gifts";
import { BirthdayChip, nameLimit } from "./components/People";
import { dayText, monthText } from "./dates";
import { GiftFrame, WithBoard } from "./GiftsPage";
import { nextBirthday, personGifts, personHistory, readBirthday } from "./model/rules";
import type { Gift, GiftBoard, GiftPerson } from "./model/types";
import { useGiftLook, useGiftWrites, useMoney } from "./useGifts";
import type { GiftWrites } from "./useGifts";

const textLimits = {
  relation: 40,
  color: 80,
  hobbies: 500,
  interests: 500,
  sizes: 200,
  notes: 2000,
} as const;
type TextField = keyof typeof textLimits;
const mentionLimit = 500;

export function PersonPage() {
  const { personId } = useParams({ strict: false }) as { personId?: string };
  return (
    <GiftFrame>
      <WithBoard>{(board) => <PersonView board={board} personId={personId ?? ""} />}</WithBoard>
    </GiftFrame>
  );
}

function PersonView({ board, personId }: { board: GiftBoard; personId: string }) {
  const { t } = useTranslation("gifts");
  const person = board.people.find((p) => p.id === personId);
  if (!person) {
    return (
      <Card className="qm-gifts-person" padding="default">
        <BackLink />
        <p className="qm-gifts-empty">{t("person.gone")}</p>
      </Card>
    );
  }
  // A fresh form for each person; the fields keep what is typed while the board reloads.
  return <PersonForm key={person.id} board={board} person={person} />;
}

function BackLink() {
  const { t } = useTranslation("gifts");
  return (
    <Link to="/tools/gifts" search={{ tab: "people" }} className="qm-gifts-back">
      <ArrowLeft size={16} aria-hidden="true" />
      {t("person.back")}
    </Link>
  );
}

function textOf(value: string | null): string {
  return value ?? "";
}

function PersonForm({ board, person }: { board: GiftBoard; person: GiftPerson }) {
  const { t, i18n } = useTranslation("gifts");
  const locale = i18n.resolvedLanguage ?? i18n.language;
  const writes = useGiftWrites();
  const navigate = useNavigate();
  const [look] = useGiftLook();
  const money = useMoney(look.currency);
  const [name, setName] = useState(person.name);
  const [texts, setTexts] = useState<Record<TextField, string>>({
    relation: textOf(person.relation),
    color: textOf(person.color),
    hobbies: textOf(person.hobbies),
    interests: textOf(person.interests),
    sizes: textOf(person.sizes),
    notes: textOf(person.notes),
  });
  const [day, setDay] = useState(person.birth_day === null ? "" : String(person.birth_day));
  const [month, setMonth] = useState(person.birth_month === null ? "" : String(person.birth_month));
  const [year, setYear] = useState(person.birth_year === null ? "" : String(person.birth_year));
  const [saved, setSaved] = useState(false);
  const [editing, setEditing] = useState<Gift | null>(null);
  const birthday = readBirthday(day, month, year);
  const valid = name.trim() !== "" && birthday.ok;
  const next = nextBirthday(person, board.today);
  const open = personGifts(board.gifts, person.id);
  const history = personHistory(board.gifts, person.id);
  const mentions = board.mentions
    .filter((m) => m.person_id === person.id)
    .sort((a, b) => b.noted_on.localeCompare(a.noted_on));
  const edited = editing ? board.gifts.find((g) => g.id === editing.id) : undefined;

  const change = (apply: () => void) => {
    apply();
    setSaved(false);
  };
  const save = () => {
    if (!valid || !birthday.ok) return;
    const fields: Record<string, unknown> = {
      name: name.trim(),
      birth_day: birthday.birth_day,
      birth_month: birthday.birth_month,
      birth_year: birthday.birth_year,
    };
    for (const key of Object.keys(textLimits) as TextField[]) {
      fields[key] = texts[key].trim() === "" ? null : texts[key].trim();
    }
    void writes.update("people", person.id, fields).then((outcome) => setSaved(outcome.ok));
  };
  const remove = () => {
    void writes.remove("people", person.id);
    void navigate({ to: "/tools/gifts", search: { tab: "people" } });
  };
  const textField = (key: TextField, label: string, hint?: string) => (
    <Field label={label} description={hint}>
      {textLimits[key] > 200 ? (
        <TextArea
          value={texts[key]}
          maxLength={textLimits[key]}
          onChange={(value) => change(() => setTexts((was) => ({ ...was, [key]: value })))}
        />
      ) : (
        <Input
          value={texts[key]}
          maxLength={textLimits[key]}
          onChange={(event) => {
            const value = event.target.value;
            change(() => setTexts((was) => ({ ...was, [key]: value })));
          }}
        />
      )}
    </Field>
  );

  return (
    <div className="qm-gifts-page">
      <div className="qm-gifts-person__bar">
        <BackLink />
        <div className="qm-gifts-person__actions">
          <Button variant="danger" size="sm" icon={<Trash2 size={15} />} onClick={remove}>
            {t("person.delete")}
          </Button>
          <Button size="sm" disabled={!valid} onClick={save}>
            {t("person.save")}
          </Button>
          {saved && (
            <span className="qm-gifts-saved" role="status">
              {t("person.saved")}
            </span>
          )}
        </div>
      </div>
      <h1 className="qm-gifts-person__name qm-gifts-secret">{person.name}</h1>
      {next && <BirthdayChip inDays={next.inDays} />}
      <div className="qm-gifts-columns">
        <Card className="qm-gifts-main" padding="default" lift>
          <h2 className="qm-gifts-card__heading">{t("person.about")}</h2>
          <form
            className="qm-gifts-form"
            onSubmit={(event) => {
              event.preventDefault();
              save();
            }}
          >
            <Field label={t("person.name")} required>
              <Input
                className="qm-gifts-secret"
                value={name}
                maxLength={nameLimit}
                onChange={(event) => {
                  const value = event.target.value;
                  change(() => setName(value));
                }}
              />
            </Field>
            {textField("relation", t("person.relation"), t("person.relationHint"))}
            <fieldset className="qm-gifts-birthday">
              <legend>{t("person.birthday")}</legend>
              <p className="qm-field__description">{t("person.birthdayHint")}</p>
              <div className="qm-gifts-birthday__fields">
                <Input
                  aria-label={t("person.day")}
                  placeholder={t("person.day")}
                  inputMode="numeric"
                  maxLength={2}
                  value={day}
                  aria-invalid={!birthday.ok || undefined}
                  onChange={(event) => {
                    const value = event.target.value;
                    change(() => setDay(value));
                  }}
                />
                <Input
                  aria-label={t("person.month")}
                  placeholder={t("person.month")}
                  inputMode="numeric"
                  maxLength={2}
                  value={month}
                  aria-invalid={!birthday.ok || undefined}
                  onChange={(event) => {
                    const value = event.target.value;
                    change(() => setMonth(value));
                  }}
                />
                <Input
                  aria-label={t("person.year")}
                  placeholder={t("person.year")}
                  inputMode="numeric"
                  maxLength={4}
                  value={year}
                  aria-invalid={!birthday.ok || undefined}
                  onChange={(event) => {
                    const value = event.target.value;
                    change(() => setYear(value));
                  }}
                />
              </div>
              {!birthday.ok && (
                <p className="qm-gifts-invalid" role="alert">
                  {t("invalid.birthday")}
                </p>
              )}
            </fieldset>
            {textField("color", t("person.color"))}
            {textField("hobbies", t("person.hobbies"))}
            {textField("interests", t("person.interests"))}
            {textField("sizes", t("person.sizes"), t("person.sizesHint"))}
            {textField("notes", t("person.notes"))}
            <button type="submit" hidden />
          </form>
        </Card>
        <div className="qm-gifts-side">
          <Mentions personId={person.id} mentions={mentions} writes={writes} locale={locale} />
          <Card className="qm-gifts-card" padding="compact" lift>
            <h2 className="qm-gifts-card__heading">{t("person.gifts")}</h2>
            <QuickGiftLine
              board={board}
              writes={writes}
              status="idea"
              placeholder={t("quick.idea")}
              personId={person.id}
            />
            <GiftList
              gifts={open}
              board={board}
              writes={writes}
              money={money}
              onEdit={setEditing}
            />
          </Card>
          {history.length > 0 && (
            <Card className="qm-gifts-card" padding="compact" lift>
              <h2 className="qm-gifts-card__heading">{t("person.history")}</h2>
              <ul className="qm-gifts-history">
                {history.map((gift) => (
                  <li key={gift.id}>
                    <span className="qm-gifts-secret">{gift.title}</span>
                    {gift.given_on && (
                      <span className="qm-gifts-history__when">
                        {monthText(gift.given_on, locale)}
                      </span>
                    )}
                  </li>
                ))}
              </ul>
            </Card>
          )}
        </div>
      </div>
      {edited && (
        <GiftDialog
          gift={edited}
          board={board}
          writes={writes}
          money={money}
          onClose={() => setEditing(null)}
        />
      )}
    </div>
  );
}

function Mentions(props: {
  personId: string;
  mentions: readonly { id: string; text: string; noted_on: string }[];
  writes: GiftWrites;
  locale: string;
}) {
  const { t } = useTranslation("gifts");
  const [text, setText] = useState("");
  return (
    <Card className="qm-gifts-card" padding="compact" lift>
      <h2 className="qm-gifts-card__heading">{t("person.mentions")}</h2>
      <p className="qm-gifts-intro">{t("person.mentionsIntro")}</p>
      <Input
        aria-label={t("person.mentionQuick")}
        placeholder={t("person.mentionQuick")}
        maxLength={mentionLimit}
        value={text}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key !== "Enter" || text.trim() === "") return;
          event.preventDefault();
          props.writes.create("mentions", { person_id: props.personId, text: text.trim() });
          setText("");
        }}
      />
      <ul className="qm-gifts-mentions">
        {props.mentions.map((m) => (
          <li key={m.id}>
            <span className="qm-gifts-secret">{m.text}</span>
            <span className="qm-gifts-history__when">{dayText(m.noted_on, props.locale)}</span>
            <button
              type="button"
              className="qm-gifts-icon-button"
              aria-label={t("person.deleteMention")}
              onClick={() => void props.writes.remove("mentions", m.id)}
            >
              <Trash2 size={14} aria-hidden="true" />
            </button>
          </li>
        ))}
      </ul>
    </Card>
  );
}
