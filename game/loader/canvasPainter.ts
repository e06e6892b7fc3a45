import type { DrawListVisitor, Rgba, SpriteItem, TextItem } from "./drawList";
import { srgb, type Media } from "./media";

/**
 * Paints a draw list with Canvas 2D: the world's origin at the canvas centre, y upwards; a frame
 * without a camera shows only the clear colour.
 */
export class CanvasPainter implements DrawListVisitor {
  private hasCamera = false;
  private waiting = 0;
  private painted = 0;

  constructor(
    private readonly canvas: HTMLCanvasElement,
    private readonly context: CanvasRenderingContext2D,
    private readonly media: Media,
  ) {}

  begin(clearColor: Rgba, hasCamera: boolean) {
    const { context } = this;
    this.hasCamera = hasCamera;
    this.waiting = 0;
    this.painted = 0;
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.globalAlpha = 1;
    context.fillStyle = cssColor(clearColor);
    context.fillRect(0, 0, this.canvas.width, this.canvas.height);
  }

  sprite(item: SpriteItem) {
    if (!this.hasCamera) return;
    const picture = this.media.picture(item.image, item.color.r, item.color.g, item.color.b);
    if (!picture) {
      if (this.media.decoding(item.image)) this.waiting += 1;
      return;
    }
    this.painted += 1;
    const { context } = this;
    this.placeAt(item.x, item.y);
    context.rotate(-item.rotation);
    context.scale(item.flipX ? -item.scaleX : item.scaleX, item.flipY ? -item.scaleY : item.scaleY);
    context.globalAlpha = item.color.a;
    context.drawImage(picture, -item.width / 2, -item.height / 2, item.width, item.height);
  }

  text(item: TextItem) {
    if (!this.hasCamera) return;
    const { context } = this;
    this.placeAt(item.x, item.y);
    context.globalAlpha = 1;
    context.textBaseline = "top";
    let cursor = 0;
    for (const section of item.sections) {
      context.font = `${section.fontSize}px sans-serif`;
      context.fillStyle = cssColor(section.color);
      context.fillText(section.value, cursor, 0);
      cursor += context.measureText(section.value).width;
    }
  }

  /** Whether the last frame showed every sprite whose picture can be shown (none still decoding). */
  get complete(): boolean {
    return this.waiting === 0;
  }

  /** How many sprites the last frame painted. */
  get sprites(): number {
    return this.painted;
  }

  private placeAt(x: number, y: number) {
    this.context.setTransform(1, 0, 0, 1, this.canvas.width / 2 + x, this.canvas.height / 2 - y);
  }
}

function cssColor({ r, g, b, a }: Rgba): string {
  return `rgba(${srgb(r)}, ${srgb(g)}, ${srgb(b)}, ${a})`;
}
