// "New category" / "Edit category".
import { Field, Input, SegmentedControl, Switch } from "@quillmoor/ui";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { useBudget, type EditorRequest } from "../context";
import { categoryInUse, nameTaken } from "../model/categories";
import { cleanText, nameLimit } from "../model/text";
import { iconKeys, type CategoryKind, type GroupType } from "../model/types";
import { CategoryIcon } from "./icons";
import { EditorFrame } from "./EditorFrame";

export function CategoryEditor(props: {
  request: Extract<EditorRequest, { kind: "category" }>;
  onClose: () => void;
}) {
  const { t } = useTranslation("budget");
  const { data, actions } = useBudget();
  const row = props.request.row;
  const [kind, setKind] = useState<CategoryKind>(
    row?.kind ?? props.request.defaults?.kind ?? "expense",
  );
  const [name, setName] = useState(row?.name ?? "");
  const [icon, setIcon] = useState(row?.icon ?? "wallet");
  const [group, setGroup] = useState<GroupType>(row?.group_type ?? "flexible");
  const [carryover, setCarryover] = useState(row?.carryover ?? false);
  const [archived, setArchived] = useState(row?.archived ?? false);
  const [tried, setTried] = useState(false);
  const inUse = row ? categoryInUse(row.id, data.transactions, data.rules) : false;
  const empty = name.trim() === "";
  const taken = !empty && nameTaken(name, kind, data.categories, row?.id ?? null);
  const nameError = empty ? t("editor.required") : taken ? t("categories.nameTaken") : null;

  const submit = () => {
    setTried(true);
    if (nameError) return;
    const id = row?.id ?? actions.newId();
    void actions.saveCategory(
      id,
      {
        name: cleanText(name, nameLimit),
        kind,
        icon,
        group_type: group,
        carryover: kind === "expense" && carryover,
        archived,
      },
      !row,
    );
    props.onClose();
  };
  const remove = () => {
    if (!row) return;
    void actions.deleteCategory(row);
    props.onClose();
  };

  return (
    <EditorFrame
      title={t(row ? "categories.editTitle" : "categories.newTitle")}
      onSubmit={submit}
      onClose={props.onClose}
      {...(row
        ? {
            onDelete: remove,
            deleteBlocked: inUse ? t("categories.inUse") : null,
            confirmText: t("categories.confirmDelete"),
          }
        : {})}
    >
      <SegmentedControl
        label={t("categories.kind")}
        value={kind}
        onValueChange={(v) => setKind(v as CategoryKind)}
        options={(["expense", "income"] as const).map((k) => ({
          value: k,
          label: t(`kinds.${k}`),
          disabled: inUse && k !== row?.kind,
        }))}
      />
      <Field
        label={t("categories.name")}
        required
        {...(tried && nameError ? { error: nameError } : {})}
      >
        <Input value={name} onChange={(e) => setName(e.target.value)} autoComplete="off" />
      </Field>
      <fieldset className="qm-budget-icons">
        <legend>{t("categories.icon")}</legend>
        {iconKeys.map((key) => (
          <button
            key={key}
            type="button"
            className="qm-budget-icons__choice"
            aria-label={key.replace(/-/g, " ")}
            aria-pressed={icon === key}
            onClick={() => setIcon(key)}
          >
            <CategoryIcon icon={key} size={18} />
          </button>
        ))}
      </fieldset>
      {kind === "expense" && (
        <>
          <SegmentedControl
            label={t("categories.group")}
            value={group}
            onValueChange={(v) => setGroup(v as GroupType)}
            options={[
              { value: "flexible", label: t("categories.flexible") },
              { value: "fixed", label: t("categories.fixed") },
            ]}
          />
          <p className="qm-budget-hint">
            {t(group === "fixed" ? "categories.fixedHint" : "categories.flexibleHint")}
          </p>
          <Switch
            label={t("categories.carryoverLabel")}
            description={t("categories.carryoverHint")}
            checked={carryover}
            onCheckedChange={setCarryover}
          />
        </>
      )}
      {row && (
        <Switch
          label={t("categories.archivedLabel")}
          description={t("categories.archivedHint")}
          checked={archived}
          onCheckedChange={setArchived}
        />
      )}
    </EditorFrame>
  );
}
