#pragma once

class RegistroFalso;

// Fills a test registry with every setting the program ships (src/data/config-padrao.txt), so a
// run under test reads the same texts and points as the real program; tests then change a few.
void preencherConfigPadrao(RegistroFalso &registro);
