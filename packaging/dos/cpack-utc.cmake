# Read by CPack before it packs: the zip's times are local times, and in UTC they are
# SOURCE_DATE_EPOCH itself wherever the package is made.
set(ENV{TZ} UTC0)
