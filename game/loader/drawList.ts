import { drawListLayout as layout } from "./drawListLayout";

/** Linear RGB with alpha, as the module writes colours. */
export interface Rgba {
  r: number;
  g: number;
  b: number;
  a: number;
}

export interface SpriteItem {
  image: number;
  x: number;
  y: number;
  rotation: number;
  scaleX: number;
  scaleY: number;
  width: number;
  height: number;
  color: Rgba;
  flipX: boolean;
  flipY: boolean;
}

export interface TextSection {
  value: string;
  fontSize: number;
  color: Rgba;
}

export interface TextItem {
  x: number;
  y: number;
  sections: TextSection[];
}

/** Receives one frame's draw list, back to front. */
export interface DrawListVisitor {
  begin(clearColor: Rgba, hasCamera: boolean): void;
  sprite(item: SpriteItem): void;
  text(item: TextItem): void;
}

const utf8 = new TextDecoder();

/** Reads the draw list the module left at `pointer` in `memory` (see engine/draw_list_layout.hpp). */
export function readDrawList(memory: ArrayBuffer, pointer: number, visitor: DrawListVisitor) {
  const words = new Uint32Array(memory);
  const floats = new Float32Array(memory);
  const bytes = new Uint8Array(memory);
  const color = (at: number): Rgba => ({
    r: floats[at],
    g: floats[at + 1],
    b: floats[at + 2],
    a: floats[at + 3],
  });

  let at = pointer >>> 2;
  const count = words[at + layout.item_count];
  visitor.begin(color(at + layout.clear_color), words[at + layout.has_camera] !== 0);
  at += layout.header_words;
  for (let i = 0; i < count; i += 1) {
    const kind = words[at + layout.kind];
    if (kind === layout.kind_sprite) {
      const flips = words[at + layout.sprite_flips];
      visitor.sprite({
        image: words[at + layout.sprite_image],
        x: floats[at + layout.sprite_x],
        y: floats[at + layout.sprite_y],
        rotation: floats[at + layout.sprite_rotation],
        scaleX: floats[at + layout.sprite_scale_x],
        scaleY: floats[at + layout.sprite_scale_y],
        width: floats[at + layout.sprite_width],
        height: floats[at + layout.sprite_height],
        color: color(at + layout.sprite_color),
        flipX: (flips & layout.flip_x_bit) !== 0,
        flipY: (flips & layout.flip_y_bit) !== 0,
      });
      at += layout.sprite_words;
    } else if (kind === layout.kind_text) {
      const item: TextItem = {
        x: floats[at + layout.text_x],
        y: floats[at + layout.text_y],
        sections: [],
      };
      const sections = words[at + layout.text_section_count];
      at += layout.text_words;
      for (let s = 0; s < sections; s += 1) {
        const address = words[at + layout.section_text_address];
        const length = words[at + layout.section_text_length];
        item.sections.push({
          value: utf8.decode(bytes.subarray(address, address + length)),
          fontSize: floats[at + layout.section_font_size],
          color: color(at + layout.section_color),
        });
        at += layout.section_words;
      }
      visitor.text(item);
    } else {
      throw new Error(`draw list: unknown item kind ${kind} at item ${i}`);
    }
  }
}
