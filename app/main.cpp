// quor: the service program for MPT 1327 trunked radios.
#include "app/quor_main.h"

int main(int argc, char **argv) { return quor_main(argc, argv); }
