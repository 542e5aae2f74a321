// The wins collection as the service sends it (GET /wins), in the wire's names.

export interface WinsJar {
  id: string;
  number: number;
  /** null: the default name, "Jar No. 01". */
  name: string | null;
  count: number;
  completed_at: string | null;
  updated_at: string;
}

export interface WinsMemory {
  id: string;
  jar_id: string;
  text: string;
  created_at: string;
  updated_at: string;
}

export interface WinsCollection {
  jars: WinsJar[];
  memories: WinsMemory[];
  current_jar_id: string | null;
  featured_jar_id: string | null;
  shelf: boolean;
  saved_id: string | null;
}

/** A jar holds thirty notes; the note that fills it closes it. */
export const jarCapacity = 30;
export const textMax = 500;
export const nameMax = 60;
