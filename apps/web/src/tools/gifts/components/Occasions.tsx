import { Button, Dialog, Field, Input } from "@quillmoor/ui";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { dayText } from "../dates";
import { amountEditText, occasionBudget, readPrice } from "../model/rules";
import type { GiftBoard, GiftOccasion } from "../model/types";
import type { GiftWrites, Money } from "../useGifts";
import { nameLimit } from "./People";
import { onEnter, QuickAmount } from "./QuickAmount";

const datePattern = /^\d{4}-\d{2}-\d{2}$/;

export function OccasionsTab(props: {
  board: GiftBoard;
  writes: GiftWrites;
  money: Money;
  locale: string;
}) {
  const { t } = useTranslation("gifts");
  const [name, setName] = useState("");
  const [date, setDate] = useState("");
  const [budget, setBudget] = useState("");
  const [open, setOpen] = useState<GiftOccasion | null>(null);
  const read = readPrice(budget);
  const add = () => {
    if (name.trim() === "" || !read.ok) return;
    props.writes.create("occasions", {
      name: name.trim(),
      date: datePattern.test(date) ? date : null,
      budget_cents: read.cents,
    });
    setName("");
    setDate("");
    setBudget("");
  };
  const onKey = onEnter(add);
  const { board } = props;
  return (
    <>
      <div className="qm-gifts-quick" data-tour="add">
        <Input
          className="qm-gifts-quick__title"
          aria-label={t("occasions.quick")}
          placeholder={t("occasions.quick")}
          maxLength={nameLimit}
          value={name}
          onChange={(event) => setName(event.target.value)}
          onKeyDown={onKey}
        />
        <Input
          type="date"
          aria-label={t("occasions.day")}
          value={date}
          onChange={(event) => setDate(event.target.value)}
          onKeyDown={onKey}
        />
        <QuickAmount
          label={t("occasions.budget")}
          value={budget}
          invalid={!read.ok}
          onChange={setBudget}
          onSubmit={add}
        />
      </div>
      {board.occasions.length === 0 ? (
        <p className="qm-gifts-empty">{t("occasions.empty")}</p>
      ) : (
        <ul className="qm-gifts-rows">
          {board.occasions.map((occasion) => {
            const figures = occasionBudget(occasion, board.gifts);
            const count = board.gifts.filter((g) => g.occasion_id === occasion.id).length;
            return (
              <li key={occasion.id}>
                <button
                  type="button"
                  className="qm-gifts-row qm-gifts-row--button"
                  onClick={() => setOpen(occasion)}
                >
                  <span className="qm-gifts-row__text">
                    <span className="qm-gifts-row__title">{occasion.name}</span>
                    <span className="qm-gifts-row__meta">
                      {occasion.date ? dayText(occasion.date, props.locale) : t("occasions.noDay")}
                      {" · "}
                      {t("occasions.gifts", { count })}
                    </span>
                  </span>
                  <span className="qm-gifts-row__price">
                    {props.money.format(figures.spent)}
                    {figures.budget !== null && ` / ${props.money.format(figures.budget)}`}
                  </span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
      {open && (
        <OccasionDialog
          occasion={open}
          writes={props.writes}
          money={props.money}
          onClose={() => setOpen(null)}
        />
      )}
    </>
  );
}

function OccasionDialog(props: {
  occasion: GiftOccasion;
  writes: GiftWrites;
  money: Money;
  onClose: () => void;
}) {
  const { t } = useTranslation("gifts");
  const { occasion } = props;
  const [name, setName] = useState(occasion.name);
  const [date, setDate] = useState(occasion.date ?? "");
  const [budget, setBudget] = useState(amountEditText(occasion.budget_cents, props.money.language));
  const read = readPrice(budget);
  const valid = name.trim() !== "" && read.ok;
  const save = () => {
    if (!valid) return;
    void props.writes.update("occasions", occasion.id, {
      name: name.trim(),
      date: datePattern.test(date) ? date : null,
      budget_cents: read.ok ? read.cents : null,
    });
    props.onClose();
  };
  return (
    <Dialog
      open
      onOpenChange={(isOpen) => !isOpen && props.onClose()}
      title={occasion.name}
      footer={
        <>
          <Button
            variant="danger"
            onClick={() => {
              void props.writes.remove("occasions", occasion.id);
              props.onClose();
            }}
          >
            {t("occasions.delete")}
          </Button>
          <Button disabled={!valid} onClick={save}>
            {t("occasions.save")}
          </Button>
        </>
      }
    >
      <form
        className="qm-gifts-form"
        onSubmit={(event) => {
          event.preventDefault();
          save();
        }}
      >
        <Field label={t("occasions.name")} required>
          <Input
            value={name}
            maxLength={nameLimit}
            onChange={(event) => setName(event.target.value)}
          />
        </Field>
        <Field label={t("occasions.day")}>
          <Input type="date" value={date} onChange={(event) => setDate(event.target.value)} />
        </Field>
        <Field label={t("occasions.budget")} error={read.ok ? undefined : t("invalid.amount")}>
          <Input
            inputMode="decimal"
            value={budget}
            onChange={(event) => setBudget(event.target.value)}
          />
        </Field>
        <button type="submit" hidden />
      </form>
    </Dialog>
  );
}
