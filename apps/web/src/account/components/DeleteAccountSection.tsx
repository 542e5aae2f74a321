import { Button, Dialog, FormAlert, SettingsSection, prefersReducedMotion } from "@quillmoor/ui";
import { useQueryClient } from "@tanstack/react-query";
import { useNavigate } from "@tanstack/react-router";
import { Mail } from "lucide-react";
import { useRef, useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { GeneralError, TextField, useFormErrors } from "../../app/auth/formKit";
import { checkRequired, collectProblems } from "../../app/auth/validation";
import { useOffline } from "../../app/hooks";
import { useMe } from "../../core/session/account";
import { leaveDeletedAccount } from "../../core/session/session";
import { outbox } from "../../core/sync/sync";
import { useOutboxSnapshot } from "../../core/sync/useSync";
import { deleteAccount } from "../api";
import { forgetExports } from "../exportMemory";
import {
  confirmsDeletion,
  deleteWord,
  litLetters,
  normalizeConfirmation,
} from "../model/confirmation";
import type { ExportView } from "../model/exportView";
import { useBusy } from "../useBusy";

type Stage = "closed" | "review" | "confirm" | "leaving";

/** How long "Deleting your account…" stays before the page leaves. */
const farewellDelayMs = 1100;
const farewellDelayReducedMs = 250;

function exportLine(kind: ExportView["kind"]): "exportReady" | "exportPending" | "exportNone" {
  if (kind === "ready") return "exportReady";
  if (kind === "pending" || kind === "running-elsewhere") return "exportPending";
  return "exportNone";
}

function goToExport() {
  const section = document.getElementById("export");
  section?.scrollIntoView({ block: "start" });
  section?.focus({ preventScroll: true });
}

/** The word, its letters lit as far as the typed text matches its beginning. */
function LitWord(props: { word: string; typed: string }) {
  const lit = litLetters(props.typed, props.word);
  return (
    <span className="qm-delete__word" aria-hidden="true">
      {[...props.word].map((letter, index) => (
        <span
          key={index}
          className={index < lit ? "qm-delete__letter is-lit" : "qm-delete__letter"}
        >
          {letter}
        </span>
      ))}
    </span>
  );
}

export function DeleteAccountSection(props: { exportKind: ExportView["kind"] }) {
  const { t, i18n } = useTranslation("settings");
  const me = useMe();
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const offline = useOffline();
  const snapshot = useOutboxSnapshot();
  const form = useRef<HTMLFormElement>(null);
  const errors = useFormErrors(["password", "confirmation"] as const, form);
  const [stage, setStage] = useState<Stage>("closed");
  const [waiting, setWaiting] = useState(0);
  const [password, setPassword] = useState("");
  const [typed, setTyped] = useState("");
  const [busy, run] = useBusy();
  const word = deleteWord(i18n.resolvedLanguage ?? i18n.language);
  const networkTitle = offline ? t("privacy.needsNetwork") : undefined;

  const open = async () => {
    errors.clear();
    setPassword("");
    setTyped("");
    // Counted from the stored queue: what the other windows queued is lost too.
    const stored = await outbox
      .countStored()
      .catch(() => snapshot.pending + snapshot.failed.length + snapshot.others);
    setWaiting(stored);
    setStage("review");
  };

  const close = (next: boolean) => {
    if (next || stage === "leaving" || busy) return;
    setStage("closed");
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (offline || stage !== "confirm") return;
    const problems = collectProblems({ password: checkRequired(password) });
    const wordProblem = confirmsDeletion(typed)
      ? {}
      : { confirmation: t("privacy.delete.confirm.wordMismatch", { word }) };
    if (errors.showProblems(problems, wordProblem)) return;
    void run(async () => {
      try {
        await deleteAccount({ password, confirmation: normalizeConfirmation(typed) });
      } catch (error) {
        errors.showFailure(error);
        return;
      }
      setStage("leaving");
      forgetExports(me.id);
      const delay = prefersReducedMotion() ? farewellDelayReducedMs : farewellDelayMs;
      await leaveDeletedAccount(
        queryClient,
        () => new Promise((resolve) => setTimeout(resolve, delay)),
      );
      await navigate({ to: "/goodbye", replace: true });
    });
  };

  const review = (
    <>
      <ul className="qm-delete__list">
        {(t("privacy.delete.review.points", { returnObjects: true }) as string[]).map((point) => (
          <li key={point}>{point}</li>
        ))}
      </ul>
      <div className="qm-delete__status">
        <p>{t(`privacy.delete.review.${exportLine(props.exportKind)}`)}</p>
        <Button
          variant="ghost"
          size="sm"
          onClick={() => {
            setStage("closed");
            setTimeout(goToExport, 0);
          }}
        >
          {t("privacy.delete.review.goToExport")}
        </Button>
      </div>
      {waiting > 0 && (
        <FormAlert>{t("privacy.delete.review.waiting", { count: waiting })}</FormAlert>
      )}
    </>
  );

  const confirm = (
    <form
      ref={form}
      id="delete-account-form"
      className="qm-account__form"
      noValidate
      onSubmit={submit}
    >
      <TextField
        name="password"
        secret
        autoComplete="current-password"
        label={t("privacy.delete.confirm.password")}
        value={password}
        onValue={setPassword}
        error={errors.messages.password}
        maxLength={255}
      />
      <TextField
        name="confirmation"
        autoComplete="off"
        autoCapitalize="characters"
        spellCheck={false}
        label={t("privacy.delete.confirm.word", { word })}
        hint={t("privacy.delete.confirm.wordHint")}
        value={typed}
        onValue={setTyped}
        error={errors.messages.confirmation}
        maxLength={64}
      />
      <LitWord word={word} typed={typed} />
      <GeneralError message={errors.general} />
    </form>
  );

  const leaving = (
    <p className="qm-delete__leaving" role="status" aria-live="assertive">
      {t("privacy.delete.leaving")}
    </p>
  );

  const title =
    stage === "review" ? t("privacy.delete.review.title") : t("privacy.delete.confirm.title");
  const description =
    stage === "review" ? t("privacy.delete.review.text") : t("privacy.delete.confirm.text");
  const footer =
    stage === "review" ? (
      <>
        <Button variant="quiet" onClick={() => setStage("closed")}>
          {t("privacy.delete.review.keep")}
        </Button>
        <Button variant="danger" onClick={() => setStage("confirm")}>
          {t("privacy.delete.review.continue")}
        </Button>
      </>
    ) : stage === "confirm" ? (
      <>
        <Button variant="quiet" disabled={busy} onClick={() => setStage("review")}>
          {t("privacy.delete.confirm.back")}
        </Button>
        <Button
          type="submit"
          form="delete-account-form"
          variant="danger"
          loading={busy}
          disabled={offline}
          title={networkTitle}
        >
          {t("privacy.delete.confirm.submit")}
        </Button>
      </>
    ) : null;

  return (
    <SettingsSection
      title={t("privacy.delete.title")}
      description={t("privacy.delete.description")}
      index={1}
      tone="danger"
    >
      <div className="qm-delete__lists">
        <div>
          <h3 className="qm-delete__heading">{t("privacy.delete.removed")}</h3>
          <ul className="qm-delete__list">
            {(t("privacy.delete.removedItems", { returnObjects: true }) as string[]).map((item) => (
              <li key={item}>{item}</li>
            ))}
          </ul>
        </div>
        <div>
          <h3 className="qm-delete__heading">{t("privacy.delete.lose")}</h3>
          <ul className="qm-delete__list">
            {(t("privacy.delete.loseItems", { returnObjects: true }) as string[]).map((item) => (
              <li key={item}>{item}</li>
            ))}
          </ul>
        </div>
      </div>
      <p className="qm-delete__mail">
        <Mail size={16} aria-hidden="true" /> {t("privacy.delete.mail")}
      </p>
      <p className="qm-delete__keep">
        {t("privacy.delete.keepCopy")}{" "}
        <a href="#export" onClick={(event) => (event.preventDefault(), goToExport())}>
          {t("privacy.delete.downloadFirst")}
        </a>
      </p>
      <div className="qm-account__actions">
        <Button
          variant="danger"
          disabled={offline}
          title={networkTitle}
          onClick={() => void open()}
        >
          {t("privacy.delete.open")}
        </Button>
      </div>
      <Dialog
        open={stage !== "closed"}
        onOpenChange={close}
        title={stage === "leaving" ? t("privacy.delete.leaving") : title}
        description={
          stage === "leaving" ? undefined : (
            <>
              <span className="qm-delete__step">
                {t("privacy.delete.step", { step: stage === "review" ? 1 : 2 })}
              </span>{" "}
              {description}
            </>
          )
        }
        size="sm"
        hideClose
        footer={footer}
      >
        {stage === "review" ? review : stage === "confirm" ? confirm : leaving}
      </Dialog>
    </SettingsSection>
  );
}
