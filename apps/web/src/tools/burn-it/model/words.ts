// The kind words of a round: two offsets picked when the page opens, one
// more step for every new sheet.
export const beforeCount = 8;
export const afterCount = 5;

export interface WordOffsets {
  before: number;
  after: number;
}

export function pickOffsets(random: () => number = Math.random): WordOffsets {
  return {
    before: Math.floor(random() * beforeCount) % beforeCount,
    after: Math.floor(random() * afterCount) % afterCount,
  };
}

export function roundWords(offsets: WordOffsets, round: number): { before: number; after: number } {
  return {
    before: (offsets.before + round) % beforeCount,
    after: (offsets.after + round) % afterCount,
  };
}
