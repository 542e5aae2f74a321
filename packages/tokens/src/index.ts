export * from "./worlds";
export * from "./colors";
export * from "./backgrounds";
export * from "./scale";
export * from "./candles";
export * from "./css";
