# hexBuster — every target does its own idempotent set-up first.
.PHONY: all setup build run run-web test sanitize bench clean

all: build

setup:
	@scripts/setup

build: setup
	@scripts/build

run: build
	@scripts/run

run-web: build
	@scripts/run-web

test: build
	@scripts/test

sanitize: build
	@scripts/sanitize

bench: build
	@scripts/bench

clean:
	rm -rf build web/out web/out-browser
