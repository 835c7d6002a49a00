// libxl.so is the core library linked as a whole; this file only gives the target a source.
