// A button that acts only when held: pointer, Space or Enter fill it over
// 1800 ms; letting go earlier empties it, reaching full acts once.
import { useEffect, useRef, useState } from "react";
import type { CSSProperties, KeyboardEvent } from "react";
import { fill, idleHold, press, release, tick } from "../model/hold";
import type { HoldState } from "../model/hold";

export interface HoldButtonProps {
  label: string;
  hint: string;
  disabled?: boolean;
  onHeld: () => void;
  className?: string;
}

export function HoldButton({ label, hint, disabled = false, onHeld, className }: HoldButtonProps) {
  const [state, setState] = useState<HoldState>(idleHold);
  const [progress, setProgress] = useState(0);
  const held = useRef(onHeld);
  useEffect(() => {
    held.current = onHeld;
  }, [onHeld]);

  // A disabled button stops filling and acts no more.
  useEffect(() => {
    if (disabled || state.since === null || state.fired) return;
    let frame = 0;
    const run = () => {
      const now = performance.now();
      const next = tick(state, now);
      setProgress(fill(state, now));
      if (next.fire) {
        setState(next.state);
        held.current();
        return;
      }
      frame = requestAnimationFrame(run);
    };
    frame = requestAnimationFrame(run);
    return () => cancelAnimationFrame(frame);
  }, [state, disabled]);

  const start = (repeat = false) =>
    setState((s) => press(s.fired ? idleHold : s, performance.now(), !disabled, repeat));
  const stop = () => {
    setState(release());
    setProgress(0);
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== " " && event.key !== "Enter") return;
    event.preventDefault();
    start(event.repeat);
  };
  const onKeyUp = (event: KeyboardEvent) => {
    if (event.key === " " || event.key === "Enter") stop();
  };

  return (
    <button
      type="button"
      className={`qm-burn-hold ${className ?? ""}`}
      aria-disabled={disabled || undefined}
      disabled={disabled}
      onPointerDown={(event) => {
        if (event.button !== 0) return;
        event.currentTarget.setPointerCapture?.(event.pointerId);
        start();
      }}
      onPointerUp={stop}
      onPointerCancel={stop}
      onLostPointerCapture={stop}
      onKeyDown={onKeyDown}
      onKeyUp={onKeyUp}
      onBlur={stop}
      onContextMenu={(event) => event.preventDefault()}
      style={{ "--qm-hold": String(disabled ? 0 : progress) } as CSSProperties}
    >
      <span className="qm-burn-hold-fill" aria-hidden="true" />
      {/* Its name is what it shows: the label, a full stop, a space and the hint. */}
      <span className="qm-burn-hold-label">
        {label}
        <span className="qm-burn-hold-stop">.</span>
      </span>
      <span className="qm-burn-hold-hint">{hint}</span>
    </button>
  );
}
