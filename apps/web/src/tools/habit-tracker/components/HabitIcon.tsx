import {
  BookOpen,
  Droplet,
  Footprints,
  House,
  Moon,
  NotebookPen,
  Smartphone,
  Sprout,
  Target,
  type LucideIcon,
} from "lucide-react";
import type { HabitIconKey } from "../model/records";

export const habitIcons: Record<HabitIconKey, LucideIcon> = {
  sprout: Sprout,
  book: BookOpen,
  movement: Footprints,
  water: Droplet,
  moon: Moon,
  focus: Target,
  journal: NotebookPen,
  home: House,
  phone: Smartphone,
};

export function HabitIcon(props: { icon: HabitIconKey | null; size?: number }) {
  if (props.icon === null) return null;
  const Icon = habitIcons[props.icon];
  return <Icon size={props.size ?? 16} aria-hidden="true" className="qm-ht-habit-icon" />;
}
