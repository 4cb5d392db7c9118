namespace git_client {}
