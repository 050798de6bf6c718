// How long the running program's window takes to answer, from outside it: while the program owns
// the clipboard (press "Copiar" first), this asks it for the clipboard's text every 20 ms for the
// given number of seconds. Each answer needs the program's event loop, so the longest wait is the
// longest time the window went unanswered. Not part of the build (it needs libx11-dev):
//   gcc -O2 -o sonda bench/sonda_janela.c -lX11 && DISPLAY=:NN ./sonda 16
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long long agoraMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

int main(int argc, char **argv)
{
    Display *d = XOpenDisplay(NULL);
    if (!d || argc < 2)
        return 1;
    const int segundos = atoi(argv[1]);
    const Window eu = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom clip = XInternAtom(d, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom propriedade = XInternAtom(d, "SONDA", False);
    if (XGetSelectionOwner(d, clip) == None) {
        printf("sem dono da area de transferencia\n");
        return 2;
    }
    const long long inicio = agoraMs();
    long long maior = 0, pedidoEm = 0;
    int pendente = 0, respostas = 0;
    while (agoraMs() - inicio < segundos * 1000LL) {
        if (!pendente) {
            XConvertSelection(d, clip, utf8, propriedade, eu, CurrentTime);
            XFlush(d);
            pedidoEm = agoraMs();
            pendente = 1;
        }
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != SelectionNotify)
                continue;
            const long long espera = agoraMs() - pedidoEm;
            if (espera > maior)
                maior = espera;
            if (espera > 150)
                printf("  em %.1f s: %lld ms\n", (pedidoEm - inicio) / 1000.0, espera);
            pendente = 0;
            ++respostas;
            if (e.xselection.property != None)
                XDeleteProperty(d, eu, propriedade);
        }
        if (pendente && agoraMs() - pedidoEm > maior)
            maior = agoraMs() - pedidoEm;
        struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, pendente ? 5 : 20);
    }
    printf("respostas=%d max_ms=%lld\n", respostas, maior);
    return 0;
}
