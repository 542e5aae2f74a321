/** The words that confirm deleting the account, by interface language. */
export const deleteWords = { en: "DELETE", de: "LÖSCHEN" } as const;

export function deleteWord(language: string): string {
  return language.startsWith("de") ? deleteWords.de : deleteWords.en;
}

/** The typed confirmation as it is compared and sent: composed and trimmed. */
export function normalizeConfirmation(typed: string): string {
  return typed.normalize("NFC").trim();
}

/** Either word confirms, whatever the interface language. */
export function confirmsDeletion(typed: string): boolean {
  const word = normalizeConfirmation(typed);
  return word === deleteWords.en || word === deleteWords.de;
}

/** How many letters of `word` light up: all that the typed text matches from its start. */
export function litLetters(typed: string, word: string): number {
  const text = normalizeConfirmation(typed);
  return text !== "" && word.startsWith(text) ? [...text].length : 0;
}
