import { config } from "../core/config";

export function App() {
  return (
    <main className="qm-app" data-version={config.version}>
      <h1>Quillmoor</h1>
    </main>
  );
}
