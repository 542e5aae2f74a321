export { qmClass } from "./qmClass";
export {
  defaultInterfaceStrings,
  InterfaceStringsProvider,
  useInterfaceStrings,
  type InterfaceStrings,
} from "./strings/interfaceStrings";
