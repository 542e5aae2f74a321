import { Button, Dialog, Field, Input, useFieldControl } from "@quillmoor/ui";
import { ExternalLink } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { openExternal } from "../../../desktop/shell";
import { amountEditText, canBook, isShopLink, linkLimit, readPrice } from "../model/rules";
import { giftStatuses } from "../model/types";
import type { Gift, GiftBoard, GiftStatus } from "../model/types";
import type { GiftWrites, Money } from "../useGifts";
import { RowMenu } from "./Menu";
import { onEnter, QuickAmount } from "./QuickAmount";

export const titleLimit = 200;
const noteLimit = 1000;

function nameOf(list: readonly { id: string; name: string }[], id: string | null): string | null {
  if (id === null) return null;
  return list.find((entry) => entry.id === id)?.name ?? null;
}

/** Creates gifts of one status: a title, the occasion when there are any, and a price. */
export function QuickGiftLine(props: {
  board: GiftBoard;
  writes: GiftWrites;
  status: GiftStatus;
  placeholder: string;
  personId?: string;
  tour?: string;
}) {
  const { t } = useTranslation("gifts");
  const [title, setTitle] = useState("");
  const [occasion, setOccasion] = useState("");
  const [price, setPrice] = useState("");
  const read = readPrice(price);
  const submit = () => {
    if (title.trim() === "" || !read.ok) return;
    props.writes.create("gifts", {
      title: title.trim(),
      price_cents: read.cents,
      status: props.status,
      occasion_id: occasion === "" ? null : occasion,
      ...(props.personId ? { person_id: props.personId } : {}),
    });
    setTitle("");
    setPrice("");
  };
  const onKey = onEnter(submit);
  return (
    <div className="qm-gifts-quick" data-tour={props.tour}>
      <Input
        className="qm-gifts-quick__title"
        aria-label={props.placeholder}
        placeholder={props.placeholder}
        maxLength={titleLimit}
        value={title}
        onChange={(event) => setTitle(event.target.value)}
        onKeyDown={onKey}
      />
      {props.board.occasions.length > 0 && (
        <select
          className="qm-select qm-gifts-quick__occasion qm-gifts-secret"
          aria-label={t("quick.occasion")}
          value={occasion}
          onChange={(event) => setOccasion(event.target.value)}
        >
          <option value="">{t("noOccasion")}</option>
          {props.board.occasions.map((o) => (
            <option key={o.id} value={o.id}>
              {o.name}
            </option>
          ))}
        </select>
      )}
      <QuickAmount
        label={t("quick.price")}
        value={price}
        invalid={!read.ok}
        onChange={setPrice}
        onSubmit={submit}
      />
    </div>
  );
}

export function GiftList(props: {
  gifts: readonly Gift[];
  board: GiftBoard;
  writes: GiftWrites;
  money: Money;
  onEdit: (gift: Gift) => void;
}) {
  const { t } = useTranslation("gifts");
  if (props.gifts.length === 0) return <p className="qm-gifts-empty">{t("giftsEmpty")}</p>;
  return (
    <ul className="qm-gifts-rows">
      {props.gifts.map((gift) => (
        <GiftRow key={gift.id} {...props} gift={gift} />
      ))}
    </ul>
  );
}

function GiftRow(props: {
  gift: Gift;
  board: GiftBoard;
  writes: GiftWrites;
  money: Money;
  onEdit: (gift: Gift) => void;
}) {
  const { t } = useTranslation("gifts");
  const { gift } = props;
  // While a booking is on its way the gift is not booked yet: it is not offered twice.
  const [booking, setBooking] = useState(false);
  const person = nameOf(props.board.people, gift.person_id);
  const occasion = nameOf(props.board.occasions, gift.occasion_id);
  const meta = [person ?? t("row.noOne"), occasion, gift.booked_at ? t("row.booked") : null]
    .filter((part): part is string => part !== null)
    .join(" · ");
  return (
    <li className="qm-gifts-row" data-status={gift.status}>
      <select
        className="qm-select qm-gifts-row__status"
        aria-label={t("row.statusOf", { title: gift.title })}
        value={gift.status}
        onChange={(event) =>
          void props.writes.update("gifts", gift.id, { status: event.target.value })
        }
      >
        {giftStatuses.map((s) => (
          <option key={s} value={s}>
            {t(`status.${s}`)}
          </option>
        ))}
      </select>
      <div className="qm-gifts-row__text">
        <span className="qm-gifts-row__title">
          <span className="qm-gifts-secret">{gift.title}</span>
          {gift.link && (
            <button
              type="button"
              className="qm-gifts-icon-button qm-gifts-row__shop"
              aria-label={t("row.openShop")}
              title={t("row.openShop")}
              onClick={() => gift.link && openExternal(gift.link)}
            >
              <ExternalLink size={14} aria-hidden="true" />
            </button>
          )}
        </span>
        <span className="qm-gifts-row__meta qm-gifts-secret">{meta}</span>
      </div>
      <span className="qm-gifts-row__price">
        {gift.price_cents !== null ? props.money.format(gift.price_cents) : ""}
      </span>
      <RowMenu
        label={t("row.more", { title: gift.title })}
        items={[
          { label: t("row.edit"), run: () => props.onEdit(gift) },
          ...(canBook(gift) && !booking
            ? [
                {
                  label: t("row.book"),
                  run: () => {
                    setBooking(true);
                    void props.writes.book(gift, person).finally(() => setBooking(false));
                  },
                },
              ]
            : []),
          {
            label: t("row.delete"),
            tone: "danger",
            run: () => void props.writes.remove("gifts", gift.id),
          },
        ]}
      />
    </li>
  );
}

/** Every field of a gift. Saving sends the whole gift as the dialog shows it. */
export function GiftDialog(props: {
  gift: Gift;
  board: GiftBoard;
  writes: GiftWrites;
  money: Money;
  onClose: () => void;
}) {
  const { t } = useTranslation("gifts");
  const { gift } = props;
  const [title, setTitle] = useState(gift.title);
  const [person, setPerson] = useState(gift.person_id ?? "");
  const [occasion, setOccasion] = useState(gift.occasion_id ?? "");
  const [price, setPrice] = useState(amountEditText(gift.price_cents, props.money.language));
  const [status, setStatus] = useState<GiftStatus>(gift.status);
  const [link, setLink] = useState(gift.link ?? "");
  const [note, setNote] = useState(gift.note ?? "");
  const read = readPrice(price);
  const linkOk = link.trim() === "" || isShopLink(link.trim());
  const valid = title.trim() !== "" && read.ok && linkOk;
  const save = () => {
    if (!valid) return;
    void props.writes.update("gifts", gift.id, {
      title: title.trim(),
      person_id: person === "" ? null : person,
      occasion_id: occasion === "" ? null : occasion,
      price_cents: read.ok ? read.cents : null,
      status,
      link: link.trim() === "" ? null : link.trim(),
      note: note.trim() === "" ? null : note.trim(),
    });
    props.onClose();
  };
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && props.onClose()}
      title={t("dialog.title")}
      footer={
        <>
          <Button variant="quiet" onClick={props.onClose}>
            {t("dialog.cancel")}
          </Button>
          <Button disabled={!valid} onClick={save}>
            {t("dialog.save")}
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
        <Field label={t("dialog.what")} required>
          <Input
            className="qm-gifts-secret"
            value={title}
            maxLength={titleLimit}
            onChange={(event) => setTitle(event.target.value)}
          />
        </Field>
        <Field label={t("dialog.for")}>
          <NativeSelect
            value={person}
            onChange={setPerson}
            secret
            options={[
              { value: "", label: t("row.noOne") },
              ...props.board.people.map((p) => ({ value: p.id, label: p.name })),
            ]}
          />
        </Field>
        <Field label={t("dialog.occasion")}>
          <NativeSelect
            value={occasion}
            onChange={setOccasion}
            secret
            options={[
              { value: "", label: t("noOccasion") },
              ...props.board.occasions.map((o) => ({ value: o.id, label: o.name })),
            ]}
          />
        </Field>
        <Field label={t("dialog.price")} error={read.ok ? undefined : t("invalid.amount")}>
          <Input
            inputMode="decimal"
            value={price}
            onChange={(event) => setPrice(event.target.value)}
          />
        </Field>
        <Field label={t("dialog.status")}>
          <NativeSelect
            value={status}
            onChange={(value) => setStatus(value as GiftStatus)}
            options={giftStatuses.map((s) => ({ value: s, label: t(`status.${s}`) }))}
          />
        </Field>
        <Field label={t("dialog.link")} error={linkOk ? undefined : t("invalid.link")}>
          <Input
            type="url"
            placeholder="https://"
            maxLength={linkLimit}
            value={link}
            onChange={(event) => setLink(event.target.value)}
          />
        </Field>
        <Field label={t("dialog.note")}>
          <TextArea rows={2} maxLength={noteLimit} value={note} onChange={setNote} />
        </Field>
        <button type="submit" hidden />
      </form>
    </Dialog>
  );
}

/** A plain select that takes its label from the surrounding field. */
export function NativeSelect(props: {
  value: string;
  onChange: (value: string) => void;
  options: readonly { value: string; label: string }[];
  secret?: boolean;
  label?: string;
}) {
  const field = useFieldControl();
  return (
    <select
      id={field?.id}
      className={`qm-select${props.secret ? " qm-gifts-secret" : ""}`}
      aria-label={props.label}
      value={props.value}
      onChange={(event) => props.onChange(event.target.value)}
    >
      {props.options.map((o) => (
        <option key={o.value} value={o.value}>
          {o.label}
        </option>
      ))}
    </select>
  );
}

/** A plain text area that takes its label from the surrounding field. */
export function TextArea(props: {
  value: string;
  onChange: (value: string) => void;
  maxLength: number;
  rows?: number;
}) {
  const field = useFieldControl();
  return (
    <textarea
      id={field?.id}
      aria-describedby={field?.describedBy}
      className="qm-input qm-gifts-textarea"
      rows={props.rows ?? 3}
      maxLength={props.maxLength}
      value={props.value}
      onChange={(event) => props.onChange(event.target.value)}
    />
  );
}
