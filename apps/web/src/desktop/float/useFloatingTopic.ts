import { useEffect, useState } from "react";
import { floatTopicKey, readFloatingTopic } from "../floating";

/**
 * The topic the window was last opened with: the address's `topic` first,
 * then the stored one, following later openings while the window is open.
 */
export function useFloatingTopic(kind: string, fromAddress?: string | null): string | null {
  const [topic, setTopic] = useState<string | null>(() => fromAddress ?? readFloatingTopic(kind));
  useEffect(() => {
    const key = floatTopicKey(kind);
    const listener = (event: StorageEvent) => {
      if (event.key === key && event.newValue !== null) setTopic(event.newValue);
    };
    window.addEventListener("storage", listener);
    return () => window.removeEventListener("storage", listener);
  }, [kind]);
  return topic;
}
