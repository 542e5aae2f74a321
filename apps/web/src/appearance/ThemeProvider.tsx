import {
  createContext,
  useCallback,
  useContext,
  useEffect,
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
  const accountTheme = props.account?.theme;
  const accountScale = props.account?.font_scale;
  const world = isWorld(accountTheme) ? accountTheme : stored.world;
  const fontScale = accountScale == null ? stored.fontScale : toFontScale(accountScale);
  const blur = stored.blur;
  const root = props.root;

  useEffect(() => {
    const appearance = { world, fontScale, blur };
    applyAppearance(root ?? document.documentElement, appearance);
    storeAppearance(appearance);
  }, [world, fontScale, blur, root]);

  const setBlur = useCallback((next: Blur) => setStored((prev) => ({ ...prev, blur: next })), []);
  const worldFor = useCallback(
    (override?: string | null): World => (isWorld(override) ? override : world),
    [world],
  );
  const value = useMemo(
    () => ({ world, fontScale, blur, setBlur, worldFor }),
    [world, fontScale, blur, setBlur, worldFor],
  );
  return <ThemeContext.Provider value={value}>{props.children}</ThemeContext.Provider>;
}

export function useTheme(): ThemeContextValue {
  const value = useContext(ThemeContext);
  if (!value) throw new Error("useTheme must be used inside <ThemeProvider>");
  return value;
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
