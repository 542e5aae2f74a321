// The one step form of every sort target, used by the pocket page and the
// capture window alike.
import { SegmentedControl } from "@quillmoor/ui";
import { useQuery } from "@tanstack/react-query";
import { useTranslation } from "react-i18next";
import { api } from "../../../core/api/api";
import { useMe } from "../../../core/session/account";
import { useGiftBoard } from "../../gifts/api";
import { fetchHabitList } from "../../habit-tracker/api";
import { readHabitsLimit } from "../../habit-tracker/model/active";
import { habitQueryKeys } from "../../habit-tracker/model/reads";
import { habitLimitFull, habitStepText, type StepDraft } from "../model/targets";

/** The targets built so far; the others wait for their tools. */
export const offeredTargets = ["todo", "habit", "budget", "gift"] as const;

/** Whether the person's own habit limit is reached (false until the list is loaded). */
export function useHabitLimitFull(enabled: boolean): boolean {
  const me = useMe();
  const list = useQuery({
    queryKey: habitQueryKeys.list,
    queryFn: ({ signal }) => fetchHabitList(api, signal),
    enabled,
  });
  const limit = readHabitsLimit(me.preferences);
  return enabled && list.data !== undefined && habitLimitFull(list.data, limit);
}

export function StepForm(props: {
  draft: StepDraft;
  onChange: (draft: StepDraft) => void;
  limitFull: boolean;
}) {
  const { t } = useTranslation("pocket");
  const { draft, onChange } = props;
  switch (draft.target) {
    case "todo":
      return (
        <div className="qm-pocket-step__form">
          <label className="qm-pocket-step__day">
            <span>{t("step.day")}</span>
            <input
              type="date"
              required
              value={draft.day}
              onChange={(event) => {
                // The day can be changed, never cleared.
                if (event.target.value) onChange({ ...draft, day: event.target.value });
              }}
            />
          </label>
        </div>
      );
    case "habit": {
      const waiting = draft.waiting || props.limitFull;
      return (
        <div className="qm-pocket-step__form">
          <SegmentedControl
            label={t("step.when")}
            value={waiting ? "later" : "now"}
            onValueChange={(value) => onChange({ ...draft, waiting: value === "later" })}
            options={[
              { value: "now", label: t("step.beginNow"), disabled: props.limitFull },
              { value: "later", label: t("step.forLater") },
            ]}
          />
          <p className="qm-pocket-step__text">{t(habitStepText(props.limitFull, waiting))}</p>
        </div>
      );
    }
    case "budget":
      return (
        <div className="qm-pocket-step__form">
          <SegmentedControl
            label={t("step.kind")}
            value={draft.kind}
            onValueChange={(value) =>
              onChange({ ...draft, kind: value === "income" ? "income" : "expense" })
            }
            options={[
              { value: "expense", label: t("step.expense") },
              { value: "income", label: t("step.income") },
            ]}
          />
          <label className="qm-pocket-step__day">
            <span>{t("step.amount")}</span>
            <input
              type="text"
              inputMode="decimal"
              autoComplete="off"
              spellCheck={false}
              required
              value={draft.amount}
              placeholder={t("step.amountPlaceholder")}
              onChange={(event) => onChange({ ...draft, amount: event.target.value })}
            />
          </label>
        </div>
      );
    case "gift":
      return <GiftStep draft={draft} onChange={onChange} />;
    default:
      return null;
  }
}

function GiftStep(props: {
  draft: Extract<StepDraft, { target: "gift" }>;
  onChange: (draft: StepDraft) => void;
}) {
  const { t } = useTranslation("pocket");
  const board = useGiftBoard();
  const people = board.data?.people ?? [];
  return (
    <div className="qm-pocket-step__form">
      <label className="qm-pocket-step__day">
        <span>{t("step.forWhom")}</span>
        <select
          value={props.draft.personId ?? ""}
          onChange={(event) => {
            const person = people.find((entry) => entry.id === event.target.value);
            props.onChange({
              ...props.draft,
              personId: person?.id ?? null,
              personName: person?.name ?? "",
            });
          }}
        >
          <option value="">{t("step.noOne")}</option>
          {people.map((person) => (
            <option key={person.id} value={person.id}>
              {person.name}
            </option>
          ))}
        </select>
      </label>
    </div>
  );
}
