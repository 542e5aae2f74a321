// The section bar: as many links as fit, the rest under "More"; on narrow
// windows one button that opens all sections in a sheet.
import { Sheet } from "@quillmoor/ui";
import { Link, useSearch } from "@tanstack/react-router";
import { ChevronDown, MoreHorizontal } from "lucide-react";
import { DropdownMenu } from "radix-ui";
import { useLayoutEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { periodParams, plannerSearch } from "../model/period";
import { sectionKeys, sectionPath, visibleLinks, type SectionKey } from "../model/sections";
import { sectionIcons } from "./icons";

function useMedia(query: string): boolean {
  const [matches, setMatches] = useState(() =>
    typeof window === "undefined" || !window.matchMedia ? true : window.matchMedia(query).matches,
  );
  useLayoutEffect(() => {
    if (!window.matchMedia) return;
    const list = window.matchMedia(query);
    const update = () => setMatches(list.matches);
    update();
    list.addEventListener("change", update);
    return () => list.removeEventListener("change", update);
  }, [query]);
  return matches;
}

function SectionLink(props: { section: SectionKey; current: boolean; onPick?: () => void }) {
  const { t } = useTranslation("budget");
  const search = periodParams(plannerSearch(useSearch({ strict: false })));
  const Icon = sectionIcons[props.section];
  return (
    <Link
      to={sectionPath(props.section)}
      search={search}
      // The overview's address starts every other section's: only an exact
      // match may mark a link as the current page.
      activeOptions={{ exact: true, includeSearch: false }}
      className="qm-budget-nav__link"
      aria-current={props.current ? "page" : undefined}
      data-section={props.section}
      onClick={props.onPick}
    >
      <Icon size={16} aria-hidden="true" />
      <span>{t(`sections.${props.section}`)}</span>
    </Link>
  );
}

export function PlannerNav(props: { current: SectionKey }) {
  const wide = useMedia("(min-width: 640px)");
  return wide ? <NavBar current={props.current} /> : <NavSwitcher current={props.current} />;
}

function NavBar(props: { current: SectionKey }) {
  const { t } = useTranslation("budget");
  const bar = useRef<HTMLDivElement>(null);
  const measure = useRef<HTMLDivElement>(null);
  const currentIndex = sectionKeys.indexOf(props.current);
  const [shown, setShown] = useState<{ shown: number[]; more: boolean }>({
    shown: sectionKeys.map((_, i) => i),
    more: false,
  });
  useLayoutEffect(() => {
    const run = () => {
      const links = measure.current?.querySelectorAll<HTMLElement>("[data-measure]");
      const more = measure.current?.querySelector<HTMLElement>("[data-measure-more]");
      if (!bar.current || !links || !more) return;
      const widths = Array.from(links, (link) => link.offsetWidth);
      setShown(visibleLinks(widths, more.offsetWidth, bar.current.clientWidth, currentIndex));
    };
    run();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(run);
    if (bar.current) observer.observe(bar.current);
    if (measure.current) observer.observe(measure.current);
    return () => observer.disconnect();
  }, [currentIndex]);
  const hidden = sectionKeys.filter((_, i) => !shown.shown.includes(i));
  return (
    <nav className="qm-budget-nav" aria-label={t("nav.label")} ref={bar}>
      <div className="qm-budget-nav__measure" aria-hidden="true" ref={measure}>
        {sectionKeys.map((key) => {
          const Icon = sectionIcons[key];
          return (
            <span key={key} className="qm-budget-nav__link" data-measure>
              <Icon size={16} aria-hidden="true" />
              <span>{t(`sections.${key}`)}</span>
            </span>
          );
        })}
        <span className="qm-budget-nav__link" data-measure-more>
          <MoreHorizontal size={16} aria-hidden="true" />
        </span>
      </div>
      {shown.shown.map((i) => {
        const key = sectionKeys[i] as SectionKey;
        return <SectionLink key={key} section={key} current={key === props.current} />;
      })}
      {shown.more && (
        <DropdownMenu.Root>
          <DropdownMenu.Trigger
            className="qm-budget-nav__link qm-budget-nav__more"
            aria-label={t("nav.more", { count: hidden.length })}
          >
            <MoreHorizontal size={16} aria-hidden="true" />
          </DropdownMenu.Trigger>
          <DropdownMenu.Portal>
            <DropdownMenu.Content className="qm-budget-menu" align="end" sideOffset={6}>
              <DropdownMenu.Label className="qm-budget-menu__title">
                {t("nav.moreTitle")}
              </DropdownMenu.Label>
              {hidden.map((key) => (
                <DropdownMenu.Item key={key} asChild>
                  <SectionLink section={key} current={false} />
                </DropdownMenu.Item>
              ))}
            </DropdownMenu.Content>
          </DropdownMenu.Portal>
        </DropdownMenu.Root>
      )}
    </nav>
  );
}

function NavSwitcher(props: { current: SectionKey }) {
  const { t } = useTranslation("budget");
  const [open, setOpen] = useState(false);
  const Icon = sectionIcons[props.current];
  const section = t(`sections.${props.current}`);
  return (
    <nav className="qm-budget-switcher" aria-label={t("nav.label")}>
      <button
        type="button"
        className="qm-budget-switcher__button"
        aria-label={t("nav.switcher", { section })}
        onClick={() => setOpen(true)}
      >
        <Icon size={16} aria-hidden="true" />
        <span>{section}</span>
        <small>
          {t("nav.position", {
            current: sectionKeys.indexOf(props.current) + 1,
            total: sectionKeys.length,
          })}
        </small>
        <ChevronDown size={16} aria-hidden="true" />
      </button>
      <Sheet open={open} onOpenChange={setOpen} title={t("nav.sheet")} side="bottom">
        <div className="qm-budget-switcher__grid">
          {sectionKeys.map((key) => (
            <SectionLink
              key={key}
              section={key}
              current={key === props.current}
              onPick={() => setOpen(false)}
            />
          ))}
        </div>
      </Sheet>
    </nav>
  );
}
