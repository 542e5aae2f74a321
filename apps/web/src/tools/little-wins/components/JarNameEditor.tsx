// The jar's name as a heading with a pencil; editing saves on Enter or when
// the field is left, and Escape lets it be.
import { IconButton } from "@quillmoor/ui";
import { Pencil } from "lucide-react";
import { useId, useState } from "react";
import { useTranslation } from "react-i18next";
import { checkName } from "../model/rules";
import { nameMax } from "../model/types";
import type { WinsJar } from "../model/types";
import { useJarName } from "../useJarName";

export function JarNameEditor(props: {
  jar: WinsJar;
  onRename: (name: string | null) => void;
  headingLevel?: 2 | 3;
}) {
  const { t } = useTranslation("wins");
  const jarName = useJarName();
  const [draft, setDraft] = useState<string | null>(null);
  const field = useId();
  const Heading = props.headingLevel === 3 ? "h3" : "h2";
  const fallback = jarName({ number: props.jar.number, name: null });

  if (draft === null) {
    return (
      <div className="qm-wins-name" data-tour="name">
        <Heading className="qm-wins-name__title">{jarName(props.jar)}</Heading>
        <IconButton
          label={t("jar.rename")}
          icon={<Pencil size={16} />}
          onClick={() => setDraft(props.jar.name ?? "")}
        />
      </div>
    );
  }
  const checked = checkName(draft);
  const finish = () => {
    setDraft(null);
    if (checked.ok && checked.name !== (props.jar.name?.trim() || null))
      props.onRename(checked.name);
  };
  return (
    <div className="qm-wins-name qm-wins-name--editing" data-tour="name">
      <label htmlFor={field} className="qm-wins-name__label">
        {t("jar.nameLabel")}
      </label>
      <input
        id={field}
        className="qm-wins-name__input"
        value={draft}
        maxLength={nameMax}
        placeholder={t("jar.namePlaceholder")}
        aria-describedby={`${field}-hint`}
        autoFocus
        onChange={(event) => setDraft(event.target.value)}
        onBlur={finish}
        onKeyDown={(event) => {
          if (event.key === "Enter") {
            event.preventDefault();
            finish();
          } else if (event.key === "Escape") {
            event.preventDefault();
            event.stopPropagation();
            setDraft(null);
          }
        }}
      />
      <p id={`${field}-hint`} className="qm-wins-name__hint">
        {checked.ok ? t("jar.nameHint", { fallback }) : t("jar.nameTooLong")}
      </p>
    </div>
  );
}
