import { createContext, useContext, type ReactNode } from "react";

// Texts every shared control needs. The app replaces the English defaults with
// the `ui` group of its `common` translations once they are loaded.
export interface InterfaceStrings {
  close: string;
  dismiss: string;
  loading: string;
  openNavigation: string;
  closeNavigation: string;
  navigation: string;
  skipToContent: string;
  notifications: string;
  required: string;
  optional: string;
  colorWorld: string;
  selectPlaceholder: string;
  chooseDate: string;
  previousMonth: string;
  nextMonth: string;
  today: string;
  clearDate: string;
  showPassword: string;
  cancel: string;
  /** The current interface language, for dates and numbers drawn by controls. */
  language: string;
  /** Display names of the colour worlds, by world id. */
  worldNames: Readonly<Record<string, string>>;
}

export const defaultInterfaceStrings: InterfaceStrings = {
  close: "Close",
  dismiss: "Dismiss",
  loading: "Loading",
  openNavigation: "Open navigation",
  closeNavigation: "Close navigation",
  navigation: "Main navigation",
  skipToContent: "Skip to content",
  notifications: "Notifications",
  required: "required",
  optional: "optional",
  colorWorld: "Colour world",
  selectPlaceholder: "Choose an option",
  chooseDate: "Choose a date",
  previousMonth: "Previous month",
  nextMonth: "Next month",
  today: "Today",
  clearDate: "Clear",
  showPassword: "Show password",
  cancel: "Cancel",
  language: "en",
  worldNames: { mauve: "Mauve", forest: "Forest", amber: "Amber", pearl: "Pearl", quill: "Quill" },
};

const InterfaceStringsContext = createContext<InterfaceStrings>(defaultInterfaceStrings);

export function InterfaceStringsProvider(props: { value: InterfaceStrings; children: ReactNode }) {
  return (
    <InterfaceStringsContext.Provider value={props.value}>
      {props.children}
    </InterfaceStringsContext.Provider>
  );
}

export function useInterfaceStrings(): InterfaceStrings {
  return useContext(InterfaceStringsContext);
}
