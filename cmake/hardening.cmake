# Debian's hardening for what a package ships: fortified libc calls, stack protection and every
# symbol bound at load time with a read-only relocation table (lintian checks fortify and bindnow).
# Not in the sanitizer and fuzzer builds, whose runtimes do their own checking; fortify needs the
# optimiser, so not in plain Debug builds either.
if(NOT SKYHAUL_SANITIZE AND NOT SKYHAUL_FUZZ)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2> -fstack-protector-strong)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
