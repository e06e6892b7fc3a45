import { useEffect } from "react";
import { useLocation, useNavigate } from "react-router-dom";
import { showHeldRunToast } from "../../components/toast/toast";
import { heldScoreIn } from "../../paths";

/**
 * Home opened by the play page after a game whose run the backend holds for review: the player is
 * told once, and the address loses the news so that a reload or a way back does not tell it again.
 */
export function useHeldRunNews(): void {
  const { pathname, search } = useLocation();
  const navigate = useNavigate();

  useEffect(() => {
    const score = heldScoreIn(search);
    if (score === null) return;
    showHeldRunToast(score);
    navigate(pathname, { replace: true });
  }, [pathname, search, navigate]);
}
