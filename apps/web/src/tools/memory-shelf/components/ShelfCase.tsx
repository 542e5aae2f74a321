// One glass case of the shelf: the world's case picture, its jars in slot
// order and, in the quill world, the books and lantern before it.
import type { World } from "@quillmoor/tokens";
import { durations } from "@quillmoor/tokens";
import { useTranslation } from "react-i18next";
import { useCrossFade } from "../../../appearance/crossFade";
import type { Star } from "../../little-wins/model/layout";
import { isClosed } from "../../little-wins/model/rules";
import type { WinsJar } from "../../little-wins/model/types";
import { quillFront, type ShelfCase as Case } from "../model/cases";
import { casePicture, quillFrontPicture } from "../pictures";
import { useJarName } from "../../little-wins/useJarName";
import { ShelfJar } from "./ShelfJar";

const percent = (value: number) => `${value}%`;

export function ShelfCase(props: {
  shelf: Case<WinsJar>;
  world: World;
  stars: ReadonlyMap<string, readonly Star[]>;
  /** Marks the first jar of the shelf for the tour. */
  first: boolean;
  onOpen: (jarId: string) => void;
}) {
  const { t } = useTranslation("wins");
  const jarName = useJarName();
  const layers = useCrossFade(props.world, durations.ambient);
  const heading = `qm-shelf-case-${props.shelf.number}`;
  return (
    <section className="qm-shelf-case" aria-labelledby={heading}>
      <h2 id={heading} className="qm-shelf-case__title">
        {t("shelf.case", { number: props.shelf.number })}
      </h2>
      <div className="qm-shelf-case__frame">
        {layers.map((layer, i) => (
          <img
            key={layer.key}
            className="qm-shelf-case__picture"
            src={casePicture(layer.value)}
            alt=""
            decoding="async"
            style={{ zIndex: layers.length - i, opacity: layer.visible ? 1 : 0 }}
          />
        ))}
        {props.shelf.jars.map(({ jar, slot }, i) => {
          const name = jarName(jar);
          return (
            <ShelfJar
              key={jar.id}
              jarId={jar.id}
              name={name}
              label={t("shelf.open", { name })}
              stars={props.stars.get(jar.id)}
              closed={isClosed(jar)}
              tour={props.first && i === 0}
              left={slot.left}
              bottom={slot.bottom}
              onOpen={props.onOpen}
            />
          );
        })}
        {props.world === "quill" && (
          <>
            <img
              className="qm-shelf-case__front"
              src={quillFrontPicture}
              alt=""
              style={{
                left: percent(quillFront.front.left),
                top: percent(quillFront.front.top),
                width: percent(quillFront.front.width),
                height: percent(quillFront.front.height),
              }}
            />
            <span
              className="qm-shelf-case__lantern"
              aria-hidden="true"
              style={{
                left: percent(quillFront.lantern.left),
                top: percent(quillFront.lantern.top),
              }}
            />
          </>
        )}
      </div>
    </section>
  );
}
