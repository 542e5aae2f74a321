// The one editor dialog: the request's kind picks the editor.
import type { EditorRequest } from "../context";
import { BudgetEditor } from "./BudgetEditor";
import { CategoryEditor } from "./CategoryEditor";
import { ChargeEditor, DebtEditor } from "./DebtEditor";
import { GoalEditor } from "./GoalEditor";
import { MarkPaidEditor } from "./MarkPaidEditor";
import { RuleEditor } from "./RuleEditor";
import { TransactionEditor } from "./TransactionEditor";

export function EditorHost(props: { request: EditorRequest; onClose: () => void }) {
  const { request, onClose } = props;
  switch (request.kind) {
    case "transaction":
      return <TransactionEditor request={request} onClose={onClose} />;
    case "category":
      return <CategoryEditor request={request} onClose={onClose} />;
    case "rule":
      return <RuleEditor row={request.row} onClose={onClose} />;
    case "markPaid":
      return <MarkPaidEditor rule={request.rule} date={request.date} onClose={onClose} />;
    case "budget":
      return <BudgetEditor request={request} onClose={onClose} />;
    case "goal":
      return <GoalEditor row={request.row} onClose={onClose} />;
    case "debt":
      return <DebtEditor row={request.row} onClose={onClose} />;
    case "charge":
      return <ChargeEditor debtId={request.debtId} onClose={onClose} />;
  }
}
