import { WifiOff } from "lucide-react";
import { images } from "../paths";

export function OfflineScreen() {
  return (
    <>
      <WifiOff
        className="offline__icon"
        size={50}
        color="#a1a1aa"
        data-drag-region=""
        aria-hidden="true"
      />
      <div className="offline__column" data-drag-region="">
        <img
          className="offline__picture selectDisable"
          src={images.offline}
          width={270}
          height={100}
          alt=""
          draggable={false}
          data-drag-region=""
        />
        <h1 className="offline__text selectDisable" data-drag-region="">
          No internet hehe ...
        </h1>
      </div>
    </>
  );
}
