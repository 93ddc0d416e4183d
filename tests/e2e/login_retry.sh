# A failed login followed by a good one.
make_station scale
station scale login_retry.script
