import { Button, Card } from "@quillmoor/ui";
import { Link } from "@tanstack/react-router";
import { useTranslation } from "react-i18next";
import { useDocumentTitle } from "../app/hooks";
import "./account.css";

interface Value {
  title: string;
  text: string;
}

export function AboutPage() {
  const { t } = useTranslation("about");
  const list = <T,>(key: string) => t(key, { returnObjects: true }) as T[];
  useDocumentTitle(t("hero.eyebrow"));
  return (
    <div className="qm-about">
      <header className="qm-about__hero">
        <p className="qm-eyebrow">{t("hero.eyebrow")}</p>
        <h1 className="qm-about__title">{t("hero.title")}</h1>
        <p className="qm-about__lead">{t("hero.text")}</p>
      </header>
      <Card rise={0} className="qm-about__story">
        <p className="qm-eyebrow">{t("story.eyebrow")}</p>
        <h2 className="qm-about__heading">{t("story.title")}</h2>
        {list<string>("story.paragraphs").map((paragraph) => (
          <p key={paragraph}>{paragraph}</p>
        ))}
        <blockquote className="qm-about__quote">{t("story.quote")}</blockquote>
      </Card>
      <div className="qm-about__values">
        {list<Value>("values").map((value, index) => (
          <Card key={value.title} rise={index + 1} padding="default">
            <h2 className="qm-about__value-title">{value.title}</h2>
            <p>{value.text}</p>
          </Card>
        ))}
      </div>
      <Card rise={3} className="qm-about__closing">
        <p className="qm-eyebrow">{t("closing.eyebrow")}</p>
        <h2 className="qm-about__heading">
          {list<string>("closing.title").map((line) => (
            <span key={line} className="qm-about__line">
              {line}
            </span>
          ))}
        </h2>
        <p>{t("closing.text")}</p>
        <p className="qm-about__emphasis">
          {list<string>("closing.emphasis").map((line) => (
            <span key={line} className="qm-about__line">
              {line}
            </span>
          ))}
        </p>
        <Button asChild>
          <Link to="/support">{t("closing.button")}</Link>
        </Button>
      </Card>
    </div>
  );
}
