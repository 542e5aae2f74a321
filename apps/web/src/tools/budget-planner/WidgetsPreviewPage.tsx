// A page for development and browser tests: the planner's dashboard widgets in
// their smallest and largest sizes, with the account's own data.
import { Card } from "@quillmoor/ui";
import { useState } from "react";
import { useBudget } from "./context";
import {
  MonthlyOverviewWidget,
  PlannerScope,
  SavingsGoalChooser,
  SavingsGoalWidget,
  UpcomingBillsWidget,
  type PlannerWidgetSize,
} from "./widgets";

const boxes: Record<string, { width: number; height: number }> = {
  S: { width: 280, height: 220 },
  M: { width: 480, height: 320 },
  L: { width: 600, height: 400 },
  Tall: { width: 360, height: 520 },
  Wide: { width: 720, height: 300 },
};

function Frame(props: { title: string; size: PlannerWidgetSize; children: React.ReactNode }) {
  const box = boxes[props.size] ?? { width: 400, height: 300 };
  return (
    <Card
      className="qm-budget-widget-frame"
      style={{ width: box.width, minHeight: box.height }}
      data-widget={props.title}
      data-size={props.size}
      aria-label={`${props.title} (${props.size})`}
    >
      {props.children}
    </Card>
  );
}

function Widgets() {
  const { overview } = useBudget();
  const [chosen, setChosen] = useState<string | null>(null);
  const goalId = chosen ?? overview.goals[0]?.goalId ?? null;
  return (
    <div className="qm-budget-widget-preview">
      {(["S", "Wide"] as const).map((size) => (
        <Frame key={`o-${size}`} title="monthly_overview" size={size}>
          <MonthlyOverviewWidget size={size} />
        </Frame>
      ))}
      {(["S", "Tall"] as const).map((size) => (
        <Frame key={`b-${size}`} title="upcoming_bills" size={size}>
          <UpcomingBillsWidget size={size} />
        </Frame>
      ))}
      {(["S", "M"] as const).map((size) => (
        <Frame key={`g-${size}`} title="savings_goal" size={size}>
          <SavingsGoalWidget size={size} subjectId={goalId} />
        </Frame>
      ))}
      <Frame title="savings_goal_removed" size="S">
        <SavingsGoalWidget size="S" subjectId="00000000-0000-0000-0000-000000000000" />
      </Frame>
      <Frame title="savings_goal_chooser" size="M">
        <SavingsGoalChooser shownGoalIds={goalId ? [goalId] : []} onChoose={setChosen} />
      </Frame>
    </div>
  );
}

export default function WidgetsPreviewPage() {
  return (
    <main className="qm-budget" aria-label="Budget Planner widgets">
      <PlannerScope>
        <Widgets />
      </PlannerScope>
    </main>
  );
}
