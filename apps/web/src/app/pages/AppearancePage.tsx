import { AppearanceSettings } from "../../appearance/AppearanceSettings";
import { useProfileChange } from "../useProfileChange";

export function AppearancePage() {
  const save = useProfileChange();
  return <AppearanceSettings onSave={(change) => void save(change).catch(() => undefined)} />;
}
