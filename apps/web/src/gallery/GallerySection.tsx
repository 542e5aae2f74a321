import type { ReactNode } from "react";

export function GallerySection(props: { title: string; children: ReactNode }) {
  const id = `gallery-${props.title.toLowerCase().replace(/[^a-z0-9]+/g, "-")}`;
  return (
    <section aria-labelledby={id} className="qm-gallery__section">
      <h2 id={id} className="qm-gallery__heading">
        {props.title}
      </h2>
      <div className="qm-gallery__items">{props.children}</div>
    </section>
  );
}

export function Specimen(props: { label: string; wide?: boolean; children: ReactNode }) {
  return (
    <figure
      className={
        props.wide ? "qm-gallery__specimen qm-gallery__specimen--wide" : "qm-gallery__specimen"
      }
    >
      <div className="qm-gallery__stage">{props.children}</div>
      <figcaption className="qm-gallery__caption">{props.label}</figcaption>
    </figure>
  );
}
