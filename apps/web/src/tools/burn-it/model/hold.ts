// The hold-to-confirm button's rule, apart from any timer: a press fills it
// linearly over 1800 ms, letting go earlier empties it, reaching full fires
// the action once. A repeated key press while held changes nothing.
export const holdMs = 1800;

export interface HoldState {
  /** When the current press began, or null while not pressed. */
  since: number | null;
  fired: boolean;
}

export const idleHold: HoldState = { since: null, fired: false };

export function press(state: HoldState, now: number, enabled: boolean, repeat = false): HoldState {
  if (!enabled || repeat || state.since !== null) return state;
  return { since: now, fired: false };
}

export function release(): HoldState {
  return idleHold;
}

/** From 0 to 1. */
export function fill(state: HoldState, now: number): number {
  if (state.since === null) return 0;
  return Math.min(1, Math.max(0, (now - state.since) / holdMs));
}

/** The state at `now`, and whether the action fires at this moment. */
export function tick(state: HoldState, now: number): { state: HoldState; fire: boolean } {
  if (state.since === null || state.fired || fill(state, now) < 1) return { state, fire: false };
  return { state: { ...state, fired: true }, fire: true };
}
