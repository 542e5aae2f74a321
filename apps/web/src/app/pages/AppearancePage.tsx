import { AppearanceSettings } from "../../appearance/AppearanceSettings";
import { HabitDisplaySettings } from "../../tools/habit-tracker/components/DisplaySettings";
import { useProfileChange } from "../useProfileChange";

export function AppearancePage() {
  const save = useProfileChange();
  return (
    <AppearanceSettings
      onSave={(change) => void save(change).catch(() => undefined)}
      habitDisplay={<HabitDisplaySettings index={3} />}
    />
  );
}
