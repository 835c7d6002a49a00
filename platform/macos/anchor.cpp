// Placeholder source until the stand-ins exist.
