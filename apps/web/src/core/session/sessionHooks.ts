// What else on the page must follow the session: the persisted cache stops
// writing when a session ends (here or in another window) and starts again
// after a sign-in.
type Hook = () => void | Promise<void>;

const endHooks = new Set<Hook>();
const startHooks = new Set<Hook>();

function add(hooks: Set<Hook>, hook: Hook): () => void {
  hooks.add(hook);
  return () => {
    hooks.delete(hook);
  };
}

async function runAll(hooks: Set<Hook>): Promise<void> {
  await Promise.all(
    [...hooks].map((hook) =>
      Promise.resolve()
        .then(hook)
        .catch((error: unknown) => console.error(error)),
    ),
  );
}

export const onSessionEnd = (hook: Hook) => add(endHooks, hook);
export const onSessionStart = (hook: Hook) => add(startHooks, hook);
export const sessionEnded = () => runAll(endHooks);
export const sessionStarted = () => runAll(startHooks);
