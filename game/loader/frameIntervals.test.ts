import { describe, expect, it } from "vitest";
import { Durations, FrameRecord } from "./frameIntervals";

const filled = (values: number[]) => {
  const durations = new Durations();
  for (const value of values) durations.add(value);
  return durations;
};

describe("Durations", () => {
  it.each([
    { name: "empty", values: [], share: 0.5, expected: 0 },
    { name: "steady 60 Hz", values: Array(100).fill(16.7), share: 0.99, expected: 16.7 },
    {
      name: "median of 1..100",
      values: [...Array(100).keys()].map((i) => i + 1),
      share: 0.5,
      expected: 50,
    },
    {
      name: "p99 of 1..100",
      values: [...Array(100).keys()].map((i) => i + 1),
      share: 0.99,
      expected: 99,
    },
    {
      name: "one stall in a hundred",
      values: [...Array(99).fill(16.7), 40],
      share: 0.99,
      expected: 16.7,
    },
    {
      name: "two stalls in a hundred",
      values: [...Array(98).fill(16.7), 40, 41],
      share: 0.99,
      expected: 40,
    },
    { name: "beyond the kept range", values: [16, 900], share: 1, expected: 900 },
  ])("percentile: $name", ({ values, share, expected }) => {
    expect(filled(values).percentile(share)).toBeCloseTo(expected, 5);
  });

  it.each([
    { values: [16.7, 19.9, 20], dropped: 0 },
    { values: [20.04, 33.3, 16.7, 1000], dropped: 3 },
  ])("counts $dropped of $values over 20 ms", ({ values, dropped }) => {
    expect(filled(values).overBudget).toBe(dropped);
  });
});

describe("FrameRecord", () => {
  it("sums a game up in one line", () => {
    const record = new FrameRecord();
    for (let i = 0; i < 99; i += 1) record.add(16.7, 2, 30 + i);
    record.add(50, 12.5, 10);
    expect(record.summary()).toBe(
      "frames=100 p50=16.7 p99=16.7 longest=50.0 dropped=1 work_p50=2.0 work_p99=2.0 sprites_max=128",
    );
  });
});
