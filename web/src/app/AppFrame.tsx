import { useEffect, useState } from "react";
import { Outlet } from "react-router-dom";
import { AppStateContext, loadedOnHomePath, type AppState } from "./AppState";
import { OfflineScreen } from "./OfflineScreen";
import { TitleBar } from "./TitleBar";
import { useOnlineStatus } from "./useOnlineStatus";
import { useStartupStep } from "./useStartupStep";
import "./app.css";

/** The root layout of every app page: title bar, offline screen, start-up step and the app state. */
export function AppFrame() {
  const [appState, setAppState] = useState<AppState>(() => ({ appStarted: loadedOnHomePath() }));
  const isOnline = useOnlineStatus();
  useStartupStep(isOnline, appState, setAppState);

  useEffect(() => {
    document.body.setAttribute("data-drag-region", "");
  }, []);

  return (
    <AppStateContext.Provider value={{ appState, setAppState }}>
      <main className="app-frame" data-drag-region="">
        <TitleBar />
        {isOnline ? <Outlet /> : <OfflineScreen />}
      </main>
    </AppStateContext.Provider>
  );
}
