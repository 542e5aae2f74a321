import {
  createContext,
  useCallback,
  useContext,
  useLayoutEffect,
  useMemo,
  useState,
  type ReactNode,
} from "react";
import { isWorld, type World } from "@quillmoor/tokens";
import {
  applyAppearance,
  readStoredAppearance,
  storeAppearance,
  toFontScale,
  type Appearance,
  type Blur,
  type FontScale,
} from "./appearance";

export interface ThemeContextValue {
  world: World;
  fontScale: FontScale;
  blur: Blur;
  setBlur: (blur: Blur) => void;
  /** The override when it is a world, else the current world. */
  worldFor: (override?: string | null) => World;
  /** Shows the whole page in another world while a frame is mounted (null: the frame is gone). */
  setFrameWorld: (world: World | null) => void;
}

/** The account's appearance fields, once the account is known. */
export interface AccountAppearance {
  theme?: string | null;
  font_scale?: number | null;
}

const ThemeContext = createContext<ThemeContextValue | null>(null);

export function ThemeProvider(props: {
  account?: AccountAppearance | null;
  children: ReactNode;
  /** The element that carries the appearance; the document element unless given. */
  root?: HTMLElement;
}) {
  const [stored, setStored] = useState<Appearance>(() => readStoredAppearance());
  const [frameWorld, setFrameWorld] = useState<World | null>(null);
  const accountTheme = props.account?.theme;
  const accountScale = props.account?.font_scale;
  // Without an account, what the device stored last: the account's choice
  // once one was shown (it is stored below), not the world of the page load.
  const world = isWorld(accountTheme) ? accountTheme : readStoredAppearance().world;
  const fontScale =
    accountScale == null ? readStoredAppearance().fontScale : toFontScale(accountScale);
  const blur = stored.blur;
  const root = props.root;

  // Before paint, so a frame's own world never flashes the other one.
  useLayoutEffect(() => {
    applyAppearance(root ?? document.documentElement, {
      world: frameWorld ?? world,
      fontScale,
      blur,
    });
  }, [world, frameWorld, fontScale, blur, root]);

  useLayoutEffect(() => {
    storeAppearance({ world, fontScale, blur });
  }, [world, fontScale, blur]);

  const setBlur = useCallback((next: Blur) => setStored((prev) => ({ ...prev, blur: next })), []);
  const worldFor = useCallback(
    (override?: string | null): World => (isWorld(override) ? override : world),
    [world],
  );
  const value = useMemo(
    () => ({ world, fontScale, blur, setBlur, worldFor, setFrameWorld }),
    [world, fontScale, blur, setBlur, worldFor],
  );
  return <ThemeContext.Provider value={value}>{props.children}</ThemeContext.Provider>;
}

export function useTheme(): ThemeContextValue {
  const value = useContext(ThemeContext);
  if (!value) throw new Error("useTheme must be used inside <ThemeProvider>");
  return value;
}

/** Shows the whole page in `world` for as long as the calling frame is mounted. */
export function useFrameWorld(world: World): void {
  const { setFrameWorld } = useTheme();
  useLayoutEffect(() => {
    setFrameWorld(world);
    return () => setFrameWorld(null);
  }, [world, setFrameWorld]);
}

/** A part of a page shown in another world (a widget's own world, a preview). */
export function WorldScope(props: {
  world?: string | null;
  className?: string;
  children: ReactNode;
}) {
  const { worldFor } = useTheme();
  return (
    <div className={props.className} data-theme={worldFor(props.world)}>
      {props.children}
    </div>
  );
}
