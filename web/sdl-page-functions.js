// Page functions SDL's audio and events call. The toolchain's own SDL port would ask for them;
// the SDL built from Debian's source does not, so the game's link asks through this entry.
mergeInto(LibraryManager.library, {
  rs_sdl_page_functions__deps: ['$autoResumeAudioContext', '$dynCall'],
  rs_sdl_page_functions: function() {},
});
