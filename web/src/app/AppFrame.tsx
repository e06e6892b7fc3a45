import { useEffect, useState } from "react";
import { Outlet } from "react-router-dom";
import { AppStateContext, loadedOnHomePath, type AppState } from "./AppState";
import { BackendAwayLine } from "./BackendAwayLine";
import { OfflineScreen } from "./OfflineScreen";
import { TitleBar } from "./TitleBar";
import { useBackendAway } from "./useBackendAway";
import { useOnlineStatus } from "./useOnlineStatus";
import { useStartupStep } from "./useStartupStep";
import "./app.css";

/**
 * The root layout of every app page: title bar, offline screen, start-up step, the line saying the
 * server is away, and the app state.
 */
export function AppFrame() {
  const [appState, setAppState] = useState<AppState>(() => ({ appStarted: loadedOnHomePath() }));
  const isOnline = useOnlineStatus();
  useStartupStep(isOnline, appState, setAppState);
  const backendAway = useBackendAway(isOnline);

  useEffect(() => {
    document.body.setAttribute("data-drag-region", "");
  }, []);

  return (
    <AppStateContext.Provider value={{ appState, setAppState }}>
      <main className="app-frame" data-drag-region="">
        <TitleBar />
        {isOnline ? <Outlet /> : <OfflineScreen />}
        {backendAway && <BackendAwayLine />}
      </main>
    </AppStateContext.Provider>
  );
}
