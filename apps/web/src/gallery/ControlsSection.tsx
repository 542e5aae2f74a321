import {
  Button,
  Checkbox,
  CompactSelect,
  DatePicker,
  Field,
  IconButton,
  Input,
  PasswordInput,
  SegmentedControl,
  Select,
  Switch,
} from "@quillmoor/ui";
import { Bell, Plus, Settings, Sparkles } from "lucide-react";
import { useState } from "react";
import { GallerySection, Specimen } from "./GallerySection";

const fruit = [
  { value: "apple", label: "Apple" },
  { value: "pear", label: "Pear" },
  { value: "quince", label: "Quince", disabled: true },
  { value: "fig", label: "Fig" },
];

const periods = [
  { value: "week", label: "Week" },
  { value: "month", label: "Month" },
  { value: "year", label: "Year" },
];

export function ControlsSection() {
  const [period, setPeriod] = useState("month");
  const [due, setDue] = useState("2028-02-29");
  const [start, setStart] = useState("");
  const [busy, setBusy] = useState(false);
  const [sort, setSort] = useState("newest");
  return (
    <>
      <GallerySection title="Buttons">
        <Specimen label="Variants">
          <Button>Brand</Button>
          <Button variant="quiet">Quiet</Button>
          <Button variant="ghost">Ghost</Button>
          <Button variant="danger">Danger</Button>
        </Specimen>
        <Specimen label="Sizes, icons, disabled">
          <Button size="sm" icon={<Plus size={16} />}>
            Small
          </Button>
          <Button size="md" iconEnd={<Sparkles size={16} />}>
            Medium
          </Button>
          <Button size="lg">Large</Button>
          <Button disabled>Disabled</Button>
        </Specimen>
        <Specimen label="Loading keeps its width">
          <Button loading={busy} onClick={() => setBusy(true)}>
            Save changes
          </Button>
          <Button variant="quiet" onClick={() => setBusy(false)}>
            Reset
          </Button>
          <Button asChild variant="quiet">
            <a href="#main">A link as a button</a>
          </Button>
        </Specimen>
        <Specimen label="Icon buttons">
          <IconButton label="Notifications" icon={<Bell size={18} />} indicator />
          <IconButton label="Settings" icon={<Settings size={18} />} variant="plain" />
          <IconButton label="Add" icon={<Plus size={16} />} size="sm" />
          <IconButton label="Add a little win" icon={<Sparkles size={20} />} size="lg" />
        </Specimen>
      </GallerySection>

      <GallerySection title="Fields">
        <Specimen label="Input with description">
          <Field label="Name" description="Shown on your dashboard." showOptional>
            <Input placeholder="Your name" />
          </Field>
        </Specimen>
        <Specimen label="Error and required">
          <Field label="E-mail" error="Enter an e-mail address." required>
            <Input type="email" defaultValue="not an address" />
          </Field>
        </Specimen>
        <Specimen label="Password">
          <Field label="Password">
            <PasswordInput defaultValue="candlelight" autoComplete="off" />
          </Field>
        </Specimen>
        <Specimen label="Select">
          <Field label="Fruit">
            <Select options={fruit} />
          </Field>
        </Specimen>
        <Specimen label="Compact select">
          <CompactSelect
            label="Sort"
            value={sort}
            onValueChange={setSort}
            options={[
              { value: "newest", label: "Newest first", dot: "var(--qm-accent-light)", glow: true },
              { value: "oldest", label: "Oldest first", dot: "var(--qm-accent-dark)" },
              { value: "title", label: "By title", divider: true },
            ]}
          />
        </Specimen>
        <Specimen label="Segmented control">
          <SegmentedControl
            label="Period"
            options={periods}
            value={period}
            onValueChange={setPeriod}
          />
        </Specimen>
        <Specimen label="Date picker">
          <Field label="Due date">
            <DatePicker value={due} onChange={setDue} clearable />
          </Field>
        </Specimen>
        <Specimen label="Date picker with min and placeholder">
          <Field label="Start">
            <DatePicker value={start} onChange={setStart} min="2026-12-05" placeholder="Any day" />
          </Field>
        </Specimen>
        <Specimen label="Switch and checkbox" wide>
          <Switch
            label="Glass blur"
            description="Turn off for smoother scrolling on older or battery-saving devices."
            defaultChecked
          />
          <Checkbox
            label="Remind me tomorrow"
            description="A gentle note at nine."
            defaultChecked
          />
          <Checkbox label="Disabled choice" disabled />
        </Specimen>
      </GallerySection>
    </>
  );
}
