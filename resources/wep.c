/* The exit procedure of a Windows library, called when the library is unloaded. HALVUI holds
   resources only and has nothing to clean up, so it reports success. */
int __stdcall WEP(int exitType) {
    (void)exitType;
    return 1;
}
