# A failed login followed by a good one.
home=$(station_home scale)
station "$home" login_retry.script
