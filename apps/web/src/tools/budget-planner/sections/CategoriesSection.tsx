// "Categories": expense and income side by side, with what the period booked.
import { Button, Card, CardHeading, Switch } from "@quillmoor/ui";
import { Plus } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { useBudget } from "../context";
import type { CategoryKind, CategoryRecord } from "../model/types";
import { CategoryIcon, WaitingMark } from "../components/icons";

export default function CategoriesSection() {
  const { t } = useTranslation("budget");
  const { data } = useBudget();
  const [showArchived, setShowArchived] = useState(false);
  return (
    <div className="qm-budget-stack">
      {data.transactions.length === 0 && (
        <p className="qm-budget-note-line">{t("categories.starters")}</p>
      )}
      <Switch
        label={t("categories.showArchived")}
        description={t("categories.showArchivedHint")}
        checked={showArchived}
        onCheckedChange={setShowArchived}
      />
      <div className="qm-budget-columns">
        {(["expense", "income"] as const).map((kind) => (
          <CategoryList key={kind} kind={kind} showArchived={showArchived} />
        ))}
      </div>
    </div>
  );
}

function CategoryList(props: { kind: CategoryKind; showArchived: boolean }) {
  const { t } = useTranslation("budget");
  const { data, openEditor } = useBudget();
  const rows = data.categories.filter(
    (c) => c.kind === props.kind && (props.showArchived || !c.archived),
  );
  const headingId = `qm-budget-categories-${props.kind}`;
  return (
    <Card className="qm-budget-card" aria-labelledby={headingId}>
      <CardHeading
        id={headingId}
        title={t(props.kind === "expense" ? "categories.expense" : "categories.income")}
        level={2}
        action={
          <Button
            variant="quiet"
            onClick={() => openEditor({ kind: "category", defaults: { kind: props.kind } })}
          >
            <Plus size={16} aria-hidden="true" />
            {t("categories.add")}
          </Button>
        }
      />
      {rows.length === 0 ? (
        <p className="qm-budget-empty">{t("categories.empty")}</p>
      ) : (
        <ul className="qm-budget-rows">
          {rows.map((row) => (
            <CategoryRow key={row.id} row={row} />
          ))}
        </ul>
      )}
    </Card>
  );
}

function CategoryRow({ row }: { row: CategoryRecord }) {
  const { t } = useTranslation("budget");
  const { overview, money, openEditor, actions } = useBudget();
  return (
    <li
      className="qm-budget-category"
      data-archived={row.archived ? "" : undefined}
      data-id={row.id}
    >
      <button
        type="button"
        className="qm-budget-category__open"
        aria-label={t("categories.edit", { name: row.name })}
        onClick={() => openEditor({ kind: "category", row })}
      >
        <CategoryIcon icon={row.icon} />
        <span className="qm-budget-category__name">{row.name}</span>
      </button>
      <span className="qm-budget-badges">
        {row.kind === "expense" && (
          <span className="qm-budget-badge">
            {t(row.group_type === "fixed" ? "categories.fixed" : "categories.flexible")}
          </span>
        )}
        {row.carryover && <span className="qm-budget-badge">{t("categories.carryover")}</span>}
        {row.archived && <span className="qm-budget-badge">{t("categories.archived")}</span>}
      </span>
      <WaitingMark id={row.id} />
      <span className="qm-budget-amount-text">{money(overview.categorySums.get(row.id) ?? 0)}</span>
      {row.archived && (
        <Button
          variant="quiet"
          size="sm"
          aria-label={t("categories.restoreName", { name: row.name })}
          onClick={() => void actions.restoreCategory(row)}
        >
          {t("categories.restore")}
        </Button>
      )}
    </li>
  );
}
