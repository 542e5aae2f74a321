// Local data belongs to one service. When the build points at another one,
// whatever this device kept for the old service is wiped before anything reads it.
export const dataOriginKey = "qm.data-origin";
export const todoOpenedKey = "qm.desktop.todoOpened";

export const keptKeys: ReadonlySet<string> = new Set([
  dataOriginKey,
  "qm.world",
  "qm.background",
  "qm.locale",
  "qm.fontScale",
  "qm.blur",
  "qm.desktop.closeToTray",
  "qm.gifts.discreet",
]);

export interface DataOriginEnvironment {
  local: Storage;
  session: Storage;
  wipeDatabase: () => Promise<void>;
  forgetToken: () => Promise<void>;
}

function removeUnkeptKeys(local: Storage): void {
  const doomed: string[] = [];
  for (let i = 0; i < local.length; i += 1) {
    const key = local.key(i);
    if (key !== null && key.startsWith("qm.") && !keptKeys.has(key)) doomed.push(key);
  }
  for (const key of doomed) local.removeItem(key);
}

async function ignoringFailure(step: () => Promise<void> | void): Promise<void> {
  try {
    await step();
  } catch {
    // A half-wiped device is still better than a start that never finishes.
  }
}

/** Returns whether an earlier service's data was wiped. */
export async function checkDataOrigin(
  apiUrl: string,
  env: DataOriginEnvironment,
): Promise<boolean> {
  let stored: string | null;
  try {
    stored = env.local.getItem(dataOriginKey);
  } catch {
    return false;
  }
  if (stored === apiUrl) return false;
  await ignoringFailure(() => env.session.setItem(todoOpenedKey, "1"));
  const wipe = stored !== null;
  if (wipe) {
    await ignoringFailure(env.wipeDatabase);
    await ignoringFailure(env.forgetToken);
    await ignoringFailure(() => removeUnkeptKeys(env.local));
  }
  await ignoringFailure(() => env.local.setItem(dataOriginKey, apiUrl));
  return wipe;
}
