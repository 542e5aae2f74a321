// The icons of categories, kinds and sections, and the "Waiting to sync" mark.
import {
  ArrowDownLeft,
  ArrowUpRight,
  Baby,
  Book,
  Briefcase,
  Car,
  ChartColumn,
  CloudOff,
  Coins,
  Dumbbell,
  Gift,
  GraduationCap,
  HeartPulse,
  House,
  Landmark,
  Lightbulb,
  PawPrint,
  PiggyBank,
  Plane,
  Receipt,
  Repeat,
  Settings,
  Shield,
  ShoppingBag,
  ShoppingCart,
  Sparkles,
  Tags,
  Ticket,
  Utensils,
  Wallet,
  Wifi,
  Zap,
  type LucideIcon,
} from "lucide-react";
import { useSyncExternalStore } from "react";
import { useTranslation } from "react-i18next";
import { useBudget } from "../context";
import type { SectionKey } from "../model/sections";
import type { IconKey, TransactionKind } from "../model/types";

export const categoryIcons: Record<IconKey, LucideIcon> = {
  home: House,
  zap: Zap,
  shield: Shield,
  repeat: Repeat,
  "shopping-cart": ShoppingCart,
  car: Car,
  utensils: Utensils,
  ticket: Ticket,
  "heart-pulse": HeartPulse,
  "shopping-bag": ShoppingBag,
  wallet: Wallet,
  briefcase: Briefcase,
  sparkles: Sparkles,
  coins: Coins,
  plane: Plane,
  gift: Gift,
  "graduation-cap": GraduationCap,
  dumbbell: Dumbbell,
  "paw-print": PawPrint,
  baby: Baby,
  book: Book,
  wifi: Wifi,
};

export function CategoryIcon(props: { icon: string | null | undefined; size?: number }) {
  const Icon = categoryIcons[props.icon as IconKey] ?? Wallet;
  return <Icon size={props.size ?? 16} aria-hidden="true" />;
}

const kindIcons: Record<TransactionKind, LucideIcon> = {
  income: ArrowDownLeft,
  expense: ArrowUpRight,
  savings: PiggyBank,
  debt_payment: Landmark,
};

export function KindIcon(props: { kind: TransactionKind; size?: number }) {
  const Icon = kindIcons[props.kind] ?? Wallet;
  return (
    <span className="qm-budget-kind" data-kind={props.kind}>
      <Icon size={props.size ?? 16} aria-hidden="true" />
    </span>
  );
}

export const sectionIcons: Record<SectionKey, LucideIcon> = {
  overview: House,
  transactions: Receipt,
  budgets: Wallet,
  categories: Tags,
  recurring: Repeat,
  savings: PiggyBank,
  debts: Landmark,
  reports: ChartColumn,
  insights: Lightbulb,
  settings: Settings,
};

/** A small cloud-off mark on a row whose write waits in the outbox. */
export function WaitingMark(props: { id: string | null | undefined }) {
  const { pending } = useBudget();
  const { t } = useTranslation("budget");
  const ids = useSyncExternalStore(pending.subscribe, pending.getSnapshot, pending.getSnapshot);
  if (!props.id || !ids.has(props.id)) return null;
  return (
    <span
      className="qm-budget-waiting"
      role="img"
      aria-label={t("waitingToSync")}
      title={t("waitingToSync")}
    >
      <CloudOff size={14} aria-hidden="true" />
    </span>
  );
}
