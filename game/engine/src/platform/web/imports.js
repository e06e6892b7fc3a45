// Tells Emscripten's linker which module imports the page supplies (game/loader/imports.ts); the
// bodies here are never used, since the module is instantiated by that loader.
mergeInto(LibraryManager.library, {
  postAchievement: function () {},
  updateScore: function () {},
  endGame: function () {},
  hb_log: function () {},
  hb_decode_image: function () {},
  hb_decode_sound: function () {},
  hb_play_sound: function () {},
  hb_stop_sound: function () {},
});
