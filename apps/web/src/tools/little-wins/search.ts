import { textKey, withoutEmpty, type RawSearch } from "../../app/search";

/** The page's address field `jar`: a jar's id. */
export const winsSearch = (raw: RawSearch): { jar?: string } =>
  withoutEmpty({ jar: textKey(raw.jar, 64) });
