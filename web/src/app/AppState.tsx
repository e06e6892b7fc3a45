import { createContext, useContext, type Dispatch, type SetStateAction } from "react";

export interface AppState {
  appStarted: boolean;
}

export interface AppStateContextValue {
  appState: AppState;
  setAppState: Dispatch<SetStateAction<AppState>>;
}

export const AppStateContext = createContext<AppStateContextValue | null>(null);

export function useAppState(): AppStateContextValue {
  const value = useContext(AppStateContext);
  if (value === null) throw new Error("useAppState is used outside the app frame");
  return value;
}

/** A document loaded on a home path is the return from a game: the app has started long before. */
export function loadedOnHomePath(): boolean {
  return window.location.pathname.includes("home");
}
