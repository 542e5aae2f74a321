// The planner's context value from a bundle, a period and today: shared by the
// planner's own pages and the scope around its dashboard widgets.
import { useEffect, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { moneyLanguage } from "../../core/money/money";
import { useOutboxSnapshot } from "../../core/sync/useSync";
import { useFinanceActions } from "./actions";
import {
  computeOverview,
  formatCalendarDate,
  moneyFormatter,
  type BudgetContextValue,
  type EditorRequest,
} from "./context";
import type { FinanceBundle } from "./model/domain";
import type { Selection } from "./model/period";
import { createPendingIds, type PendingIds } from "./pendingIds";

function usePending(): PendingIds {
  const [pending] = useState(createPendingIds);
  const snapshot = useOutboxSnapshot();
  useEffect(() => {
    if (snapshot.pending === 0) pending.clear();
  }, [snapshot.pending, pending]);
  return pending;
}

export function usePlannerValue(props: {
  bundle: FinanceBundle;
  selection: Selection;
  setSelection: (selection: Selection) => void;
  today: string;
  openEditor: (request: EditorRequest) => void;
}): BudgetContextValue {
  const { t, i18n } = useTranslation("budget");
  const { bundle, selection, setSelection, today, openEditor } = props;
  const pending = usePending();
  const actions = useFinanceActions(pending, today);
  const language = i18n.resolvedLanguage ?? i18n.language;
  const locale = moneyLanguage(language);
  // Only a new bundle, period or day recomputes the figures.
  const overview = useMemo(
    () => computeOverview(bundle, selection, today),
    [bundle, selection, today],
  );
  const categories = bundle.categories;
  return useMemo<BudgetContextValue>(() => {
    const names = new Map(categories.map((c) => [c.id, c.name]));
    return {
      data: bundle,
      overview,
      selection,
      setSelection,
      today,
      openEditor,
      currency: bundle.currency,
      locale,
      language,
      money: moneyFormatter(bundle.currency, locale),
      date: (date, options) => formatCalendarDate(date, language, options),
      monthLabel: (month, options) =>
        formatCalendarDate(
          month.slice(0, 7),
          language,
          options ?? { month: "long", year: "numeric" },
        ),
      categoryName: (id) => (id ? names.get(id) : undefined) ?? t("uncategorized"),
      actions,
      pending,
    };
  }, [
    bundle,
    overview,
    selection,
    setSelection,
    today,
    openEditor,
    locale,
    language,
    categories,
    t,
    actions,
    pending,
  ]);
}
