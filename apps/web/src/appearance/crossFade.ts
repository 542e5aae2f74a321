import { useEffect, useRef, useState } from "react";

// A world change cross-fades: the new world's layer is shown at once and the
// previous one fades out above it. Only the latest previous layer is kept, so
// at most two layers are drawn however fast the person switches.
export interface FadeLayer<T> {
  key: number;
  value: T;
  visible: boolean;
}

export interface FadeState<T> {
  layers: Array<FadeLayer<T>>;
  nextKey: number;
}

export function startFade<T>(value: T): FadeState<T> {
  return { layers: [{ key: 0, value, visible: true }], nextKey: 1 };
}

export function switchFade<T>(state: FadeState<T>, value: T): FadeState<T> {
  const current = state.layers[state.layers.length - 1];
  if (!current || current.value === value) return state;
  return {
    layers: [
      { ...current, visible: true },
      { key: state.nextKey, value, visible: true },
    ],
    nextKey: state.nextKey + 1,
  };
}

/** The fading layer turns invisible (its opacity transition starts). */
export function hideOutgoing<T>(state: FadeState<T>): FadeState<T> {
  if (state.layers.length < 2) return state;
  return {
    ...state,
    layers: state.layers.map((layer, i) => (i === 0 ? { ...layer, visible: false } : layer)),
  };
}

export function dropOutgoing<T>(state: FadeState<T>): FadeState<T> {
  if (state.layers.length < 2) return state;
  return { ...state, layers: state.layers.slice(-1) };
}

/** Extra time after the fade before the old layer is removed, so it never pops. */
export const fadeGraceMs = 120;

/** Layers to draw for a cross-faded value; the old one goes fadeMs + 120 ms after the last change. */
export function useCrossFade<T>(value: T, fadeMs = 1000): Array<FadeLayer<T>> {
  const [state, setState] = useState(() => startFade(value));
  const [last, setLast] = useState(value);
  if (last !== value) {
    // Adjusting state during render keeps the new layer in the same frame as the change.
    setLast(value);
    setState((prev) => switchFade(prev, value));
  }
  const frame = useRef(0);
  const outgoing = state.layers.length > 1 ? state.layers[0]?.key : undefined;
  useEffect(() => {
    if (outgoing === undefined) return;
    frame.current = requestAnimationFrame(() => setState(hideOutgoing));
    const timer = setTimeout(() => setState(dropOutgoing), fadeMs + fadeGraceMs);
    return () => {
      cancelAnimationFrame(frame.current);
      clearTimeout(timer);
    };
  }, [outgoing, state.nextKey, fadeMs]);
  return state.layers;
}
